// The quorvel program's command line as a player or a script meets it: what it refuses says so on
// one line of standard error and exits non-zero; a failed screenshot is a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "game/levels/level_manager.h"
#include "support/scratch.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
    int exit = -1;
    std::string errors;  // standard error without the log's "[level] ..." lines
    std::string log;     // the log's lines on standard error
};

// Runs a command line; standard output is dropped.
Outcome runCommand(const std::string& commandLine) {
    const std::string cmd = commandLine + " 2>&1 >/dev/null";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::string all;
    while (fgets(buf.data(), buf.size(), p)) all += buf.data();
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t at = 0;
    while (at < all.size()) {
        const auto end = all.find('\n', at);
        const std::string line = all.substr(at, end == std::string::npos ? end : end - at + 1);
        if (line.empty() || line[0] != '[')
            r.errors += line;
        else
            r.log += line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return r;
}

// The game headless on a scratch data folder; one that was meant to be refused but started
// anyway is ended after two minutes (exit 124) instead of running on.
Outcome runQuorvel(const std::string& args, const fs::path& dataDir) {
    return runCommand(std::string("timeout 120 '") + QUORVEL_BINARY + "' --headless --data-dir '" +
                      dataDir.string() + "' " + args);
}

int shippedLevels() {
    quorvel::LevelManager::resetForTests();
    quorvel::LevelManager::loadLayouts();
    const int n = quorvel::LevelManager::levelCount();
    quorvel::LevelManager::resetForTests();
    return n;
}

class CommandLine : public ::testing::Test {
  protected:
    scratch::TempDir dir_{"cli"};
};

TEST_F(CommandLine, BadValuesGetOneLineAndANonZeroExit) {
    const fs::path folder = dir_.path() / "a-folder";
    fs::create_directories(folder);
    const int levels = shippedLevels();
    ASSERT_GT(levels, 0);
    struct Case {
        std::string args;
        std::string message;
        bool startsNothing = true;  // refused before the app is made: no data folder
    };
    const Case cases[] = {
        {"--mode challenge --level 0", "quorvel: --level must be a level number from 1, not '0'"},
        {"--mode challenge --level -1", "quorvel: --level must be a level number from 1, not '-1'"},
        {"--mode challenge --level abc",
         "quorvel: --level must be a level number from 1, not 'abc'"},
        {"--mode challenge --level 99999",
         "quorvel: there is no level 99999; there are " + std::to_string(levels) +
             " levels (1 to " + std::to_string(levels) + ")",
         false},
        {"--frames -5", "quorvel: --frames must be a whole number of frames from 0, not '-5'"},
        {"--frames 1e3", "quorvel: --frames must be a whole number of frames from 0, not '1e3'"},
        {"--size 540x960x3",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '540x960x3'"},
        {"--size 100x960",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '100x960'"},
        {"--script '" + folder.string() + "'",
         "quorvel: cannot read the script " + folder.string() + " (it must be a file or a pipe)"},
        {"--script /dev/zero",
         "quorvel: cannot read the script /dev/zero (it must be a file or a pipe)"},
        {"--server 127.0.0.1:2567",
         "quorvel: --server: the server address must start with ws://, wss://, http:// or "
         "https://"},
        {"--server ws://127.0.0.1:99999",
         "quorvel: --server: the port '99999' is not a port number"},
        {"--server ws://:2567", "quorvel: --server: the server address names no host"},
        {"--launch-url 'javascript:alert(1)'",
         "quorvel: --launch-url must be a web address (http:// or https://), not "
         "'javascript:alert(1)'"},
        {"--log-level loud",
         "quorvel: --log-level must be debug, info, warning or error, not 'loud'"},
        {"--log-level DEBUG",
         "quorvel: --log-level must be debug, info, warning or error, not 'DEBUG'"},
        {"--log-level ''", "quorvel: --log-level must be debug, info, warning or error, not ''"},
        {"--resource-dir /dev/null", "quorvel: --resource-dir must be a folder, not '/dev/null'"},
        // The referee takes no window, but a value that is wrong is still refused.
        {"--referee --size 100x960",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '100x960'"},
        // The headless client's private rooms: the code checked before anything starts.
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join --code 12",
         "quorvel: --code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not "
         "'12'"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join --code K7PX0M",
         "quorvel: --code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not "
         "'K7PX0M'"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join",
         "quorvel: --private join needs --code with the friend's code"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --code K7PX3M",
         "quorvel: --code goes with --private join"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private create --code K7PX3M",
         "quorvel: --code goes with --private join"},
        {"--mode cpu --server ws://127.0.0.1:9 --private create",
         "quorvel: --private plays a headless match: use it with --mode online --autoplay "
         "--headless"},
        // Only the store can say there is no server at all: the app has started by then.
        {"--mode online --autoplay --private create",
         "quorvel: --private needs a game server (--server URL, or the stored ONLINE_SERVER)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        const Outcome r = runQuorvel(c.args, data);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.errors, c.message + "\n");
        if (c.startsNothing) {
            EXPECT_FALSE(fs::exists(data)) << "the app started before refusing";
        }
    }
}

TEST_F(CommandLine, ValuesItsOwnParserCannotReadEndTheRunBeforeAnythingStarts) {
    const char* cases[] = {
        "--mode bogus", "--difficulty brutal", "--room 5", "--network wifi", "--no-such-option",
        "--log-level",  "--private sometimes", "--private"};
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        const Outcome r = runQuorvel(args, data);
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.errors, "");
        EXPECT_FALSE(fs::exists(data));
    }
}

// The lines of a computer match in which player 1 first pulls too little, then shoots, and the
// computer answers; a stored server address that is not one adds a warning at the start.
TEST_F(CommandLine, TheLogLevelChoosesWhichLinesAreWritten) {
    const fs::path script = dir_.path() / "shots.jsonl";
    scratch::writeFile(
        script,
        "{\"cmd\": \"wait\", \"seconds\": 3}\n"
        "{\"cmd\": \"drag\", \"from\": [270, 642], \"to\": [270, 655], \"frames\": 10}\n"
        "{\"cmd\": \"wait\", \"seconds\": 1}\n"
        "{\"cmd\": \"drag\", \"from\": [270, 642], \"to\": [270, 742], \"frames\": 20}\n"
        "{\"cmd\": \"wait\", \"seconds\": 15}\n");
    const fs::path setServer = dir_.path() / "server.jsonl";
    scratch::writeFile(setServer,
                       "{\"cmd\": \"prefs_set\", \"key\": \"ONLINE_SERVER\", \"type\": "
                       "\"string\", \"value\": \"not-a-server\"}\n");
    const std::string debugLines[] = {"[debug] Not Enough Thrust\n",
                                      "[debug] Thrust Value :", "[debug] DISTANCE : "};
    const std::string infoLine = "[info] scene: 'Game2' loaded";
    const std::string warningLine = "[warning] the stored ONLINE_SERVER 'not-a-server'";
    struct Case {
        std::string option;
        bool debug, info, warning;
    };
    const Case cases[] = {{"", false, true, true},
                          {"--log-level debug", true, true, true},
                          {"--log-level info", false, true, true},
                          {"--log-level warning", false, false, true},
                          {"--log-level error", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.empty() ? "no --log-level" : c.option);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        ASSERT_EQ(runQuorvel("--frames 0 --script '" + setServer.string() + "'", data).exit, 0);
        fs::remove(data / "quorvel.log");
        const Outcome r =
            runQuorvel("--mode cpu --seed 7 --script '" + script.string() + "' " + c.option, data);
        ASSERT_EQ(r.exit, 0) << r.errors;
        std::string file;
        {
            std::ifstream in(data / "quorvel.log");
            file.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (const std::string& text :
             {std::string("standard error"), std::string("the log file")}) {
            SCOPED_TRACE(text);
            const std::string& log = text == "the log file" ? file : r.log;
            for (const std::string& line : debugLines)
                EXPECT_EQ(log.find(line) != std::string::npos, c.debug) << line << "\n" << log;
            EXPECT_EQ(log.find(infoLine) != std::string::npos, c.info) << log;
            EXPECT_EQ(log.find(warningLine) != std::string::npos, c.warning) << log;
        }
    }
}

TEST_F(CommandLine, ALastLevelNumberThatExistsStillStarts) {
    const int levels = shippedLevels();
    const Outcome r = runQuorvel("--mode challenge --frames 2 --level " + std::to_string(levels),
                                 dir_.path() / "data");
    EXPECT_EQ(r.exit, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
}

TEST_F(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path readOnly = dir_.path() / "read-only";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    // A plain file where the picture's folder should be.
    scratch::writeFile(dir_.path() / "shot.png", "x");
    std::vector<std::string> paths = {"/dev/full", (dir_.path() / "shot.png/inside.png").string()};
    // Root writes into a read-only folder all the same.
    if (::geteuid() != 0) paths.push_back((readOnly / "x.png").string());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Outcome r =
            runQuorvel("--frames 2 --screenshot '" + path + "'", dir_.path() / "data");
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.errors, "quorvel: could not write " + path + "\n");
    }
    ::chmod(readOnly.c_str(), 0755);
    const Outcome ok =
        runQuorvel("--frames 2 --screenshot '" + (dir_.path() / "ok.png").string() + "'",
                   dir_.path() / "data");
    EXPECT_EQ(ok.exit, 0) << ok.errors;
    EXPECT_GT(fs::file_size(dir_.path() / "ok.png"), 1000u);
}

TEST_F(CommandLine, TheLevelToolsPreviewNamesTheLayoutsThereAre) {
    const std::string tool = std::string("'") + QUORVEL_BUILD_DIR + "/quorvel-levelgen'";
    const fs::path empty = dir_.path() / "empty.txt", two = dir_.path() / "two.txt";
    scratch::writeFile(empty, "");
    scratch::writeFile(two, "0:3.6:0:1\n\n1:3.6:1:0\n");
    const fs::path png = dir_.path() / "p.png";
    struct Case {
        fs::path file;
        int line;
        std::string message;
    };
    const Case cases[] = {{empty, 0, "levelgen: " + empty.string() + " has no layouts\n"},
                          {two, 2, "levelgen: " + two.string() + " has layouts 0 to 1\n"},
                          {two, -1, "levelgen: " + two.string() + " has layouts 0 to 1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " " + std::to_string(c.line));
        const Outcome r = runCommand(tool + " preview --file '" + c.file.string() + "' --line " +
                                     std::to_string(c.line) + " --png '" + png.string() + "'");
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.errors, c.message);
    }
    const Outcome ok = runCommand(tool + " preview --file '" + two.string() + "' --line 1 --png '" +
                                  png.string() + "'");
    EXPECT_EQ(ok.exit, 0) << ok.errors;
    EXPECT_TRUE(fs::exists(png));
}

}  // namespace
