#pragma once
// The referee as a service of JSON lines (`quorvel --referee`): any number of matches, each named
// by a string, one request a line and exactly one answer line a request, in order. Every request
// is checked; a malformed, out-of-band or misplaced one gets an answer with "ok": false and the
// reason, and changes nothing. See docs/online_protocol.md for the requests and answers.
#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/online/referee/referee_board.h"

namespace quorvel::referee {

// A request line longer than this is refused unread.
inline constexpr std::size_t kMaxLine = 16 * 1024;
// A match's name is 1 to this many bytes.
inline constexpr std::size_t kMaxMatchName = 128;
// Matches held at once; a `new` beyond it is refused until others `end`.
inline constexpr std::size_t kMaxMatches = 100000;

nlohmann::json boardJson(const Board& board);
nlohmann::json outcomeJson(const ShotResult& result);
// A board back from its JSON (the places taken from "posBits" when it is there, so they are the
// exact bits); nullopt with the reason in `why` when it does not describe a board.
std::optional<Board> boardFromJson(const nlohmann::json& j, std::string* why = nullptr);

class RefereeService {
  public:
    // One request line in, its answer out. A refusal's reason is also written to `log` when one
    // is given.
    nlohmann::json handle(std::string_view line);
    // The answer to a line longer than kMaxLine, which is not read.
    nlohmann::json refuseLongLine();
    bool quitRequested() const { return quit_; }
    std::size_t matchCount() const { return matches_.size(); }
    void setLog(std::ostream* log) { log_ = log; }

  private:
    nlohmann::json handleRequest(const nlohmann::json& request);
    nlohmann::json refuse(const nlohmann::json& request, const std::string& why);

    std::map<std::string, Board, std::less<>> matches_;
    std::ostream* log_ = nullptr;
    bool quit_ = false;
};

// Serves `in` until it ends or a quit; answers go to `out` (flushed after each), refusals and
// notes to `log`. Returns the process's exit code.
int runReferee(std::istream& in, std::ostream& out, std::ostream& log);

}  // namespace quorvel::referee
