// Kills a process that is writing preferences at random moments and checks that every set that
// had returned is still there and the file is sound.
//
// The writing process is this test program itself, started again with QUORVEL_PREFS_CHILD_DIR set:
// the static initializer below then runs the writer instead of the tests and never returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "engine/storage/storage_test_util.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;
using storage_test::entriesStartingWith;
using storage_test::queryOne;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;

constexpr int kAckFd = 3;
// Sets per round are numbered 1..kPerRound-1; "n" holds round * kPerRound + number.
constexpr int kPerRound = 1'000'000;
constexpr int kRounds = 100;
constexpr int kMaxAcksBeforeKill = 1500;

std::string payload(int round, int j) {
    return "round " + std::to_string(round) + " item " + std::to_string(j) + " ✓ " +
           std::string(static_cast<std::size_t>(j % 61), '#');
}

std::string itemKey(int j) {
    // Appending (rather than "s" + ...) keeps GCC 12's -Wrestrict false alarm away.
    std::string key = std::to_string(j);
    key.insert(key.begin(), 's');
    return key;
}

// The writer: for each number, one string and then the counter, and only after both returned
// is the number reported to the parent.
[[noreturn]] void runWriter(const char* dir, int round, bool together) {
    engine::log::setStderrLevel(engine::LogLevel::Warning);
    PrefStore& store = PrefStore::instance();
    if (!store.open(dir)) _exit(3);
    for (int j = 1; j < kPerRound; ++j) {
        if (together) {
            // A reward collection: coins, the claimed mark and the claim time in one go.
            store.writeTogether([&] {
                store.setFloat("coins", static_cast<float>(j) * 500.0f);
                store.setString("claimed", std::to_string(j));
                store.setString("time", payload(round, j));
            });
            char line[16];
            int len = std::snprintf(line, sizeof line, "%d\n", j);
            if (::write(kAckFd, line, static_cast<std::size_t>(len)) != len) _exit(4);
            continue;
        }
        store.setString(itemKey(j), payload(round, j));
        store.setInt("n", round * kPerRound + j);
        char line[16];
        int len = std::snprintf(line, sizeof line, "%d\n", j);
        if (::write(kAckFd, line, static_cast<std::size_t>(len)) != len) _exit(4);
    }
    _exit(0);
}

const bool kIsWriter = [] {
    const char* dir = std::getenv("QUORVEL_PREFS_CHILD_DIR");
    const char* round = std::getenv("QUORVEL_PREFS_CHILD_ROUND");
    if (dir && round)
        runWriter(dir, std::atoi(round), std::getenv("QUORVEL_PREFS_CHILD_TOGETHER") != nullptr);
    return false;
}();

struct Writer {
    pid_t pid = -1;
    int acks = -1;  // read end of the acknowledgement pipe
};

Writer startWriter(const std::string& dir, int round, bool together = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (together) env.push_back("QUORVEL_PREFS_CHILD_TOGETHER=1");
    env.push_back("QUORVEL_PREFS_CHILD_DIR=" + dir);
    env.push_back("QUORVEL_PREFS_CHILD_ROUND=" + std::to_string(round));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (fds[1] == kAckFd) {
            ::fcntl(kAckFd, F_SETFD, 0);
        } else {
            ::dup2(fds[1], kAckFd);
        }
        ::execve(self, argv, envp.data());
        _exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads whole lines from the pipe into `acks` until `want` numbers arrived, the pipe closed, or
// the time ran out. Returns false on a time-out.
bool readAcks(int fd, std::string& pending, std::vector<int>& acks, std::size_t want) {
    char buf[4096];
    while (acks.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) return false;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return true;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            acks.push_back(std::atoi(pending.substr(0, end).c_str()));
            pending.erase(0, end + 1);
        }
    }
    return true;
}

TEST(PrefStoreCrash, EverySetThatReturnedSurvivesSigkill) {
    TempDir dir;
    {
        // The store exists before the first kill, so any damage found later is the kills' doing.
        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::uniform_int_distribution<int> acksBeforeKill(0, kMaxAcksBeforeKill);
    std::uniform_int_distribution<int> extraDelayMicros(0, 400);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer w = startWriter(dir.path().string(), round);
        ASSERT_GT(w.pid, 0);
        std::vector<int> acks;
        std::string pending;
        bool inTime =
            readAcks(w.acks, pending, acks, static_cast<std::size_t>(acksBeforeKill(rng)));
        std::this_thread::sleep_for(std::chrono::microseconds(extraDelayMicros(rng)));
        ::kill(w.pid, SIGKILL);
        // Numbers already in the pipe were acknowledged before the kill: they count too.
        readAcks(w.acks, pending, acks, SIZE_MAX);
        ::close(w.acks);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        ASSERT_TRUE(inTime) << "the writer stopped reporting";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;

        for (std::size_t i = 0; i < acks.size(); ++i) {
            ASSERT_EQ(acks[i], static_cast<int>(i) + 1) << "acknowledgements out of order";
        }
        const int last = static_cast<int>(acks.size());
        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
        const int n = s.getInt("n", -1);
        // The writer may have finished the set after the last number it reported.
        if (last > 0) {
            EXPECT_GE(n, round * kPerRound + last);
        }
        EXPECT_LE(n, round * kPerRound + last + 1);
        for (int j = 1; j <= last; ++j) {
            ASSERT_EQ(s.getString(itemKey(j)), payload(round, j)) << "item " << j;
        }
        s.close();
        ASSERT_EQ(queryOne(dir.db(), "PRAGMA integrity_check"), "ok");
    }
    EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.db.damaged-").empty());
}

TEST(PrefStoreCrash, ValuesWrittenTogetherSurviveSigkillAllOrNone) {
    TempDir dir;
    {
        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::uniform_int_distribution<int> acksBeforeKill(0, kMaxAcksBeforeKill);
    std::uniform_int_distribution<int> extraDelayMicros(0, 400);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer w = startWriter(dir.path().string(), round, true);
        ASSERT_GT(w.pid, 0);
        std::vector<int> acks;
        std::string pending;
        bool inTime =
            readAcks(w.acks, pending, acks, static_cast<std::size_t>(acksBeforeKill(rng)));
        std::this_thread::sleep_for(std::chrono::microseconds(extraDelayMicros(rng)));
        ::kill(w.pid, SIGKILL);
        readAcks(w.acks, pending, acks, SIZE_MAX);
        ::close(w.acks);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        ASSERT_TRUE(inTime) << "the writer stopped reporting";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
        const int last = static_cast<int>(acks.size());
        if (!s.hasKey("claimed")) {
            // Only a round killed before its first collection may leave nothing (round 0).
            EXPECT_EQ(last, 0);
            EXPECT_FALSE(s.hasKey("coins"));
            EXPECT_FALSE(s.hasKey("time"));
            continue;
        }
        const int claimed = std::atoi(s.getString("claimed").c_str());
        EXPECT_EQ(s.getFloat("coins", -1.0f), static_cast<float>(claimed) * 500.0f)
            << "coins and the claimed mark come from different collections";
        if (last > 0) {
            EXPECT_GE(claimed, last) << "an acknowledged collection was lost";
            EXPECT_LE(claimed, last + 1);
            EXPECT_EQ(s.getString("time"), payload(round, claimed));
        }
        s.close();
        ASSERT_EQ(queryOne(dir.db(), "PRAGMA integrity_check"), "ok");
    }
}

// A writer killed after 50 acknowledged numbers leaves its write-ahead log behind; the log is then
// damaged as a failing storage chip or another program could damage it. Recovery would silently
// drop every frame after a bad one: the store says so, keeps the log aside and loads what comes
// before the damage. A torn frame at the end, as a kill in the middle of a write leaves it, is no
// damage and costs no acknowledged write.
TEST(PrefStoreCrash, ADamagedWriteAheadLogIsSaidAndKeptAsideButATornLastWriteIsNot) {
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    struct Case {
        const char* name;
        void (*damage)(std::string& wal, std::size_t frameSize);
        bool damaged;
    } cases[] = {
        {"as the kill left it", [](std::string&, std::size_t) {}, false},
        {"a torn frame after the last one",
         [](std::string& wal, std::size_t frameSize) {
             // The next write's frame, cut off half way: its header with another page number.
             std::string torn = wal.substr(wal.size() - frameSize, frameSize / 2);
             torn[3] = static_cast<char>(torn[3] ^ 0x5a);
             wal += torn;
         },
         false},
        {"a byte of a frame half way through",
         [](std::string& wal, std::size_t frameSize) {
             const std::size_t frames = (wal.size() - kHeader) / frameSize;
             wal[kHeader + frames / 2 * frameSize + kFrameHeader + 100] ^= 0x01;
         },
         true},
        {"its header zeroed",
         [](std::string& wal, std::size_t) { std::fill_n(wal.begin(), kHeader, '\0'); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            PrefStore s;
            ASSERT_TRUE(s.open(dir.path()));
        }
        Writer w = startWriter(dir.path().string(), 0);
        ASSERT_GT(w.pid, 0);
        std::vector<int> acks;
        std::string pending;
        const bool inTime = readAcks(w.acks, pending, acks, 50);
        ::kill(w.pid, SIGKILL);
        readAcks(w.acks, pending, acks, SIZE_MAX);
        ::close(w.acks);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        ASSERT_TRUE(inTime && WIFSIGNALED(status));
        const int last = static_cast<int>(acks.size());
        ASSERT_GE(last, 50);

        const fs::path walPath = dir.path() / "prefs.db-wal";
        std::string wal = readFile(walPath);
        ASSERT_GT(wal.size(), kHeader);
        const std::size_t pageSize =
            static_cast<unsigned char>(wal[10]) << 8 | static_cast<unsigned char>(wal[11]);
        c.damage(wal, kFrameHeader + pageSize);
        writeFile(walPath, wal);

        engine::log::clearRecent();
        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
        const std::string logged = engine::log::recent();
        const auto kept = entriesStartingWith(dir.path(), "prefs.db.damaged-");
        int read = 0;  // the numbers read back, all from the first on
        while (read < last && s.getString(itemKey(read + 1)) == payload(0, read + 1)) ++read;
        for (int j = read + 2; j <= last; ++j) EXPECT_FALSE(s.hasKey(itemKey(j))) << j;
        if (c.damaged) {
            EXPECT_NE(logged.find("[warning] prefs: the write-ahead log " + walPath.string() +
                                  " is damaged: acknowledged writes in it could not be read"),
                      std::string::npos)
                << logged;
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].filename().string().substr(kept[0].filename().string().size() - 4),
                      "-wal");
            EXPECT_EQ(readFile(kept[0]), wal) << "the log is kept as it was found";
            EXPECT_LT(read, last) << "the damage cost writes, so it must be said";
        } else {
            EXPECT_EQ(logged.find("write-ahead log"), std::string::npos) << logged;
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(read, last) << "every acknowledged write is there";
        }

        // The store goes on, and the next start finds nothing more to say.
        s.setInt("after", 1);
        EXPECT_TRUE(s.durable());
        s.close();
        engine::log::clearRecent();
        ASSERT_TRUE(s.open(dir.path()));
        EXPECT_EQ(engine::log::recent().find("write-ahead log"), std::string::npos);
        EXPECT_EQ(entriesStartingWith(dir.path(), "prefs.db.damaged-").size(), kept.size());
        EXPECT_EQ(s.getInt("after"), 1);
        EXPECT_EQ(s.hasKey(itemKey(read)), read > 0);
        s.close();
        EXPECT_EQ(queryOne(dir.db(), "PRAGMA integrity_check"), "ok");
    }
}

}  // namespace
