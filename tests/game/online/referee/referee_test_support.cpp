/*
 * Runs the game binary as a child process and trades newline-ended lines with it over two pipes. A
 * request passes through ask, askLine and write, and its answer comes back through readLine, which
 * keeps surplus bytes in pending_ for the next call. The constructor sets the process id and both
 * descriptors only once the fork has succeeded, so after a failed start running() is false, write
 * does nothing and readLine gives nullopt.
 */
#include "tests/game/online/referee/referee_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace referee_test {

using quorvel::referee::ShotNumbers;

nlohmann::json shotRequest(const std::string& match, int seat, const ShotNumbers& shot) {
    return {{"cmd", "shot"},       {"match", match},          {"seat", seat},
            {"place", shot.place}, {"heading", shot.heading}, {"thrust", shot.thrust}};
}

RefereeProcess::RefereeProcess() {
    char dir[] = "/tmp/quorvel_referee_XXXXXX";
    const char* made = ::mkdtemp(dir);
    logPath_ = std::string(made ? made : "/tmp") + "/stderr.log";
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        const int err = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execl(QUORVEL_BINARY, QUORVEL_BINARY, "--referee", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The child's two pipe ends are already closed above, so only the parent's two remain to be
    // released.
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    // A child that dies must not take the test with it through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
}

RefereeProcess::~RefereeProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // The kill comes first so that the wait in finish cannot block on a child that is still
        // busy; the wait then reaps it.
        finish();
    }
}

void RefereeProcess::write(const std::string& bytes) {
    std::size_t done = 0;
    while (in_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
        // A failed write is not reported here; the caller learns of it when the next read gives
        // nullopt.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> RefereeProcess::readLine() {
    for (;;) {
        // One read may bring half a line or several: from "a\nb" this returns "a" and keeps "b"
        // until its newline arrives.
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        char buf[65536];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> RefereeProcess::askLine(const std::string& line) {
    write(line + "\n");
    return readLine();
}

std::optional<nlohmann::json> RefereeProcess::ask(const nlohmann::json& request) {
    const auto line = askLine(request.dump());
    if (!line) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(*line, nullptr, false);
    // Parsing runs without exceptions, so a malformed answer gives nullopt just as a missing one
    // does; askLine tells them apart.
    if (j.is_discarded()) return std::nullopt;
    return j;
}

int RefereeProcess::finish() {
    // Closing the pipe gives the child end of input, its cue to end, before the wait below. A
    // second call finds pid_ at -1 and returns -1.
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    int status = -1;
    if (pid_ > 0) {
        if (::waitpid(pid_, &status, 0) != pid_) status = -1;
        pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    return status;
}

std::string RefereeProcess::log() const {
    std::ifstream f(logPath_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace referee_test
