// Where the game finds its server: the stored setting "ONLINE_SERVER" when the command line names
// none. A headless online player with a server that does not answer says so in its result line
// and exits non-zero, and forgets no seat it never had.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/pref_store.h"
#include "game/online/net/online_session.h"
#include "support/scratch.h"

namespace {

// A loopback port nothing listens on (bound, then let go).
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

struct Finished {
    int exit = -1;
    std::string out;
};

Finished headlessOnline(const std::string& dataDir, const std::string& extra = "") {
    const std::string cmd = std::string("'") + QUORVEL_BINARY +
                            "' --headless --mode online --autoplay " + "--data-dir '" + dataDir +
                            "' " + extra + " 2>/dev/null";
    Finished r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(OnlineSetting, TheStoredServerIsUsedWhenTheCommandLineNamesNone) {
    scratch::TempDir dir{"online-setting"};
    const std::string url = "ws://127.0.0.1:" + std::to_string(closedPort());
    engine::PrefStore::resetForTests();
    ASSERT_TRUE(engine::PrefStore::instance().open(dir.path()));
    engine::PrefStore::instance().setString(quorvel::net::kServerSettingKey, url);
    engine::PrefStore::resetForTests();

    const Finished r = headlessOnline(dir.path().string());
    EXPECT_EQ(r.exit, 1);
    const auto line = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << r.out;
    // The error names the stored address it tried, and no match was played.
    EXPECT_NE(line.value("error", std::string()).find(url.substr(5)), std::string::npos) << r.out;
    EXPECT_EQ(line["shots"], 0);
    EXPECT_FALSE(line.contains("winner"));
}

TEST(OnlineSetting, TheCommandLineServerWinsOverTheStoredOne) {
    scratch::TempDir dir{"online-setting"};
    const int stored = closedPort();
    const int given = closedPort();
    engine::PrefStore::resetForTests();
    ASSERT_TRUE(engine::PrefStore::instance().open(dir.path()));
    engine::PrefStore::instance().setString(quorvel::net::kServerSettingKey,
                                            "ws://127.0.0.1:" + std::to_string(stored));
    engine::PrefStore::resetForTests();
    const Finished r =
        headlessOnline(dir.path().string(), "--server ws://127.0.0.1:" + std::to_string(given));
    const auto line = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << r.out;
    const std::string error = line.value("error", std::string());
    EXPECT_NE(error.find(":" + std::to_string(given)), std::string::npos) << error;
    EXPECT_EQ(error.find(":" + std::to_string(stored)), std::string::npos) << error;
}

TEST(OnlineSetting, ADamagedStoredSeatIsForgottenAndMatchmakingStartsAfresh) {
    const std::string server = "ws://127.0.0.1:" + std::to_string(closedPort());
    const std::string damaged[] = {
        "not json at all {",
        "[1,2,3]",
        R"({"server":5,"token":7,"seat":"two"})",
        R"({"server":")" + server + R"(","token":"no-colon-here"})",
    };
    for (const std::string& seat : damaged) {
        SCOPED_TRACE(seat);
        scratch::TempDir dir{"online-seat"};
        engine::PrefStore::resetForTests();
        ASSERT_TRUE(engine::PrefStore::instance().open(dir.path()));
        engine::PrefStore::instance().setString(quorvel::net::kSeatKey, seat);
        engine::PrefStore::resetForTests();
        const Finished r = headlessOnline(dir.path().string(), "--server " + server);
        EXPECT_EQ(r.exit, 1);
        const auto line = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(line.is_object()) << r.out;
        // It went to matchmaking (no seat to take back, so no inactivity loss) and failed there.
        EXPECT_FALSE(line.contains("lost")) << r.out;
        EXPECT_NE(line.value("error", std::string()).find("matchmake/joinOrCreate"),
                  std::string::npos)
            << r.out;
        ASSERT_TRUE(engine::PrefStore::instance().open(dir.path()));
        EXPECT_FALSE(engine::PrefStore::instance().hasKey(quorvel::net::kSeatKey));
        engine::PrefStore::resetForTests();
        // The log names the damage but not the stored text, which may hold a reconnection token.
        std::ifstream logFile(dir.path() / "quorvel.log");
        const std::string log{std::istreambuf_iterator<char>(logFile), {}};
        EXPECT_NE(log.find("stored seat is damaged"), std::string::npos) << log;
        EXPECT_EQ(log.find(seat), std::string::npos) << log;
    }
}

}  // namespace
