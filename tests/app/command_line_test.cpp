// The quorvel program's command line as a player or a script meets it: what it refuses says so on
// one line of standard error and exits non-zero; a failed screenshot is a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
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
        if (line.empty() || line[0] != '[') r.errors += line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return r;
}

// The game headless on a scratch data folder.
Outcome runQuorvel(const std::string& args, const fs::path& dataDir) {
    return runCommand(std::string("'") + QUORVEL_BINARY + "' --headless --data-dir '" +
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
    };
    const Case cases[] = {
        {"--mode challenge --level 0", "quorvel: --level must be a level number from 1, not '0'"},
        {"--mode challenge --level -1", "quorvel: --level must be a level number from 1, not '-1'"},
        {"--mode challenge --level abc",
         "quorvel: --level must be a level number from 1, not 'abc'"},
        {"--mode challenge --level 99999", "quorvel: there is no level 99999; there are " +
                                               std::to_string(levels) + " levels (1 to " +
                                               std::to_string(levels) + ")"},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = runQuorvel(c.args, dir_.path() / "data");
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.errors, c.message + "\n");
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
