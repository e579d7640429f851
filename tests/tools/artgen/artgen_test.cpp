// Runs the built quorvel-artgen program: the committed item pictures are what its tables make,
// a changed or missing picture is named, and its sheet draws every picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Drives the built program through the shell and judges it by exit status and printed text: 0 for
// success, 1 when pictures differ, are missing or cannot be drawn, 2 for a wrong command line.
// Tests that damage pictures first fill a scratch folder with the write command, so the committed
// resources are not edited.
const fs::path kTool = fs::path(QUORVEL_BUILD_DIR) / "quorvel-artgen";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct ToolRun {
    int status = -1;
    std::string out;
};

// Each run overwrites the same log, so out holds the text of that run alone. The quotes keep paths
// with spaces whole; an argument containing a double quote would break the command.
ToolRun run(const scratch::TempDir& dir, const std::vector<std::string>& args) {
    const fs::path log = dir / "tool.log";
    std::string cmd = "\"" + kTool.string() + "\"";
    for (const std::string& a : args) cmd += " \"" + a + "\"";
    // 2>&1 must follow the file redirection, or stderr would not reach the log.
    cmd += " > \"" + log.string() + "\" 2>&1";
    const int raw = std::system(cmd.c_str());
    // A tool killed by a signal has no exit status, so it reports -1, which matches no expected
    // value.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readAll(log)};
}

TEST(Artgen, TheCommittedPicturesAreWhatTheTablesMake) {
    scratch::TempDir dir("artgen");
    const ToolRun r = run(dir, {"check", QUORVEL_SOURCE_RESOURCES});
    EXPECT_EQ(r.status, 0) << r.out
                           << "(after changing a look, run quorvel-artgen write resources)";
}

TEST(Artgen, ACheckNamesEveryPictureThatDiffersOrIsMissing) {
    scratch::TempDir dir("artgen");
    const fs::path res = dir / "res";
    ASSERT_EQ(run(dir, {"write", res.string()}).status, 0);
    ASSERT_EQ(run(dir, {"check", res.string()}).status, 0);
    const fs::path board = res / "art/boards/board_7.svg";
    ASSERT_TRUE(fs::exists(board));
    // The temporary stream closes at the end of the statement, so the change is on disk before the
    // next check.
    std::ofstream(board, std::ios::app) << "<!-- touched -->\n";
    fs::remove(res / "art/pucks/queen_12.svg");
    const ToolRun r = run(dir, {"check", res.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("differs: art/boards/board_7.svg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("missing: art/pucks/queen_12.svg"), std::string::npos) << r.out;
    // One touched picture plus one removed picture.
    EXPECT_NE(r.out.find("2 picture(s)"), std::string::npos) << r.out;
}

TEST(Artgen, TheSheetDrawsEveryPictureAndFailsOnOneItCannotDraw) {
    scratch::TempDir dir("artgen");
    const fs::path res = dir / "res";
    ASSERT_EQ(run(dir, {"write", res.string()}).status, 0);
    for (const char* kind : {"", "boards", "pucks", "strikers"}) {
        SCOPED_TRACE(kind);
        const fs::path png = dir / (std::string("sheet") + kind + ".png");
        std::vector<std::string> args = {"sheet", res.string(), png.string()};
        // The empty kind passes no third argument and so asks for the sheet without a filter.
        if (*kind) args.emplace_back(kind);
        const ToolRun r = run(dir, args);
        EXPECT_EQ(r.status, 0) << r.out;
        // The eight bytes every PNG file starts with.
        EXPECT_EQ(readAll(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n")) << png;
    }
    std::ofstream(res / "art/strikers/striker_9.svg", std::ios::trunc) << "not a picture";
    const ToolRun r = run(dir, {"sheet", res.string(), (dir / "broken.png").string(), "strikers"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("1 picture(s) could not be drawn"), std::string::npos) << r.out;
}

TEST(Artgen, AnUnknownCommandPrintsTheUsage) {
    scratch::TempDir dir("artgen");
    // No command, an unknown command, and a known one with an unknown kind.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"draw", "x"}, {"sheet", "x", "y", "faces"}}) {
        const ToolRun r = run(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("usage: quorvel-artgen"), std::string::npos) << r.out;
    }
}

}  // namespace
