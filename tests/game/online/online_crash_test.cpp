// Kills the game with SIGKILL at moments spread over a whole online room (matchmaking, the fee at
// "OPPONENT FOUND", the match, its end, the result with the prize) and checks the stored coins
// against the last step the game reported before the kill.
//
// The game is this test program itself, started again with QUORVEL_ONLINE_CHILD set and a filter
// for OnlineCrashChild.PlaysTheFirstRoomToAWin: that test plays the room (slowed a little, so the
// kills spread over it) and writes each step it has passed to file descriptor 3.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/pref_store.h"
#include "tests/game/online/online_test_support.h"
#include "tests/support/stored_coins.h"

extern char** environ;

namespace {

constexpr int kStepFd = 3;
constexpr int kRounds = 16;

void report(const std::string& step) {
    const std::string line = step + "\n";
    if (::write(kStepFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
}

class OnlineCrashChild : public online_test::OnlineFixture {
  protected:
    // One frame, with a little real time so that a kill can land anywhere in the room's life.
    bool slowUntil(const std::function<bool()>& done, float seconds) {
        return stepUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(1000));
                return done();
            },
            seconds);
    }
};

TEST_F(OnlineCrashChild, PlaysTheFirstRoomToAWin) {
    if (!std::getenv("QUORVEL_ONLINE_CHILD"))
        GTEST_SKIP() << "runs only as the game process of OnlineCrash";
    openHomeWith(2000);
    report("home " + dataDir().string());
    openRooms();
    pickRoom(1);
    report("picked");
    ASSERT_TRUE(slowUntil([&] { return found(); }, 11.0f));
    report("found");
    ASSERT_TRUE(slowUntil([&] { return onBoard(); }, 4.0f));
    endMatch(true);
    report("ended");
    ASSERT_TRUE(slowUntil([&] { return shown(online_test::kPanel); }, 5.0f));
    report("result");
    for (;;) {
        slowUntil([] { return false; }, 0.5f);
        report("still");
    }
}

struct Child {
    pid_t pid = -1;
    int steps = -1;
};

Child startChild() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QUORVEL_ONLINE_CHILD=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=OnlineCrashChild.PlaysTheFirstRoomToAWin";
    char* argv[] = {self, filter, nullptr};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        if (fds[1] == kStepFd) {
            ::fcntl(kStepFd, F_SETFD, 0);
        } else {
            ::dup2(fds[1], kStepFd);
        }
        ::execve(self, argv, envp.data());
        _exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads whole lines until `until` says stop, the pipe closes or `seconds` pass without a line.
void readSteps(int fd, std::string& pending, std::vector<std::string>& steps,
               const std::function<bool()>& until, int timeoutMs) {
    char buf[4096];
    while (!until()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            steps.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

// The balances the store may hold after the last reported step: 2000 before the room, 400 fee,
// 1000 prize, paid with the winning pot. A step's own write may have landed before its report did.
std::set<float> allowedAfter(const std::string& step) {
    if (step == "home" || step == "picked") return {2000.0f, 1600.0f};
    if (step == "found") return {1600.0f, 2600.0f};
    if (step == "ended") return {2600.0f};
    return {2600.0f};  // the result is up: paid, and never again
}

TEST(OnlineCrash, StoredCoinsMatchTheRoomsStepAtAnySigkill) {
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::uniform_real_distribution<double> within(0.0, 1.0);
    // A first run to its result measures how long a room takes on this machine (a sanitizer
    // build is slower); the kills then spread a little past that.
    double spreadSeconds = 0.0;
    {
        Child c = startChild();
        ASSERT_GT(c.pid, 0);
        std::vector<std::string> steps;
        std::string pending;
        readSteps(
            c.steps, pending, steps, [&] { return !steps.empty(); }, 30000);
        const auto home = std::chrono::steady_clock::now();
        readSteps(
            c.steps, pending, steps, [&] { return !steps.empty() && steps.back() == "result"; },
            60000);
        spreadSeconds =
            1.25 * std::chrono::duration<double>(std::chrono::steady_clock::now() - home).count();
        ::kill(c.pid, SIGKILL);
        ::close(c.steps);
        ::waitpid(c.pid, nullptr, 0);
        ASSERT_FALSE(steps.empty());
        ASSERT_EQ(steps.back(), "result") << "the measuring run never reached the result";
        std::filesystem::remove_all(steps[0].substr(5));
    }
    std::map<std::string, int> killedAfter;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child c = startChild();
        ASSERT_GT(c.pid, 0);
        std::vector<std::string> steps;
        std::string pending;
        readSteps(
            c.steps, pending, steps, [&] { return !steps.empty(); }, 30000);
        ASSERT_FALSE(steps.empty()) << "the game never reached the home screen";
        ASSERT_EQ(steps[0].rfind("home ", 0), 0u) << steps[0];
        const std::string dir = steps[0].substr(5);
        // Kills spread evenly over the room's life, each at a random place in its own slot.
        const double wait = (round + within(rng)) / kRounds * spreadSeconds;
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        ::kill(c.pid, SIGKILL);
        readSteps(
            c.steps, pending, steps, [] { return false; }, 2000);
        ::close(c.steps);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended on its own, status " << status;
        std::string last = steps.back();
        if (last.rfind("home ", 0) == 0) last = "home";
        ++killedAfter[last];

        engine::PrefStore store;
        ASSERT_TRUE(store.open(dir));
        const auto coins = static_cast<float>(game_test::storedCoinsIn(store));
        store.close();
        const std::set<float> allowed = allowedAfter(last);
        EXPECT_TRUE(allowed.count(coins))
            << "killed after \"" << last << "\": " << coins << " coins stored";
        std::filesystem::remove_all(dir);
    }
    std::string spread;
    for (const auto& [step, n] : killedAfter) spread += step + ":" + std::to_string(n) + " ";
    RecordProperty("killed after", spread);
    // The kills reached both sides of the fee.
    EXPECT_TRUE(killedAfter.count("home") + killedAfter.count("picked") > 0) << spread;
    EXPECT_TRUE(killedAfter.count("found") + killedAfter.count("ended") +
                    killedAfter.count("result") + killedAfter.count("still") >
                0)
        << spread;
}

}  // namespace
