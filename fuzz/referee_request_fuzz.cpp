// libFuzzer target of the referee's request lines: every line gets exactly one answer with "ok",
// an error answer says why, and every board answered has finite places and a whole number of
// pucks in play. An input is at most 12 lines, of which at most 4 shots are judged, so each input
// runs in well under a millisecond: a refused line costs tens of microseconds (the reading, the
// error and its answer), a shot about one millisecond, and a longer match is one loaded board away.
//   scripts/fuzz.sh builds and runs it (seeds: referee_request_fuzz.seeds.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/online/referee/referee_service.h"

using nlohmann::json;

namespace {

[[noreturn]] void fail(const char* what, std::string_view line) {
    std::fprintf(stderr, "referee_request_fuzz: %s: %.*s\n", what, static_cast<int>(line.size()),
                 line.data());
    std::abort();
}

void checkBoard(const json& b, std::string_view line) {
    if (!b.is_object() || !b["pucks"].is_array() || b["pucks"].size() != 19)
        fail("a board without its 19 pucks", line);
    for (const json& p : b["pucks"]) {
        if (!std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>()))
            fail("a puck off every number", line);
    }
    if (!quorvel::referee::boardFromJson(b)) fail("a board the referee cannot read back", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvel::referee::RefereeService referee;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr int kMaxLines = 12, kMaxShots = 4;
    int shots = 0;
    std::size_t at = 0;
    for (int lines = 0; at <= input.size() && lines < kMaxLines; ++lines) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(at, end - at);
        at = end + 1;
        if (line.find("shot") != std::string_view::npos && ++shots > kMaxShots) continue;
        const json answer = referee.handle(line);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
            fail("an answer without ok", line);
        if (!answer["ok"].get<bool>() && !answer["error"].is_string())
            fail("a refusal without its reason", line);
        if (answer.contains("board")) checkBoard(answer["board"], line);
        (void)answer.dump(-1, ' ', false, json::error_handler_t::replace);
        if (referee.quitRequested()) break;
    }
    return 0;
}
