#pragma once
// Shared by the referee's tests: the real `quorvel --referee` as a child process spoken to over
// pipes, and requests as it takes them.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/online/referee/referee_bot.h"

namespace referee_test {

using quorvel::referee::botShot;
using quorvel::referee::Rng;

// Requests for a shot as the JSON mode takes them.
nlohmann::json shotRequest(const std::string& match, int seat,
                           const quorvel::referee::ShotNumbers& shot);

// `quorvel --referee` with its standard input and output on pipes; standard error goes to a
// file of its own (`logPath`).
class RefereeProcess {
  public:
    RefereeProcess();
    ~RefereeProcess();
    RefereeProcess(const RefereeProcess&) = delete;
    RefereeProcess& operator=(const RefereeProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // Writes one line and reads one answer line; nullopt when the process gave none (it ended).
    std::optional<std::string> askLine(const std::string& line);
    std::optional<nlohmann::json> ask(const nlohmann::json& request);
    // Writes raw bytes (no answer is read).
    void write(const std::string& bytes);
    std::optional<std::string> readLine();
    // Closes its input and waits: the exit status as waitpid gives it, -1 if none.
    int finish();
    const std::string& logPath() const { return logPath_; }
    std::string log() const;

  private:
    pid_t pid_ = -1;
    int in_ = -1;   // its standard input
    int out_ = -1;  // its standard output
    std::string pending_;
    std::string logPath_;
};

}  // namespace referee_test
