// Runs the built quorvel-levelgen solve on the first shipped levels, playing them with the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(QUORVEL_BUILD_DIR) / "quorvel-levelgen";
const fs::path kLayouts =
    fs::path(QUORVEL_BUILD_DIR) / "resources" / "layouts" / "D11AUG2019_CARROM.txt";

int run(const std::string& args) {
    const int raw = std::system((kTool.string() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::vector<std::string>> rows(const fs::path& tsv) {
    std::ifstream in(tsv);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        out.push_back(cells);
    }
    return out;
}

// Targets of level n: the black and white entries of layout line n (blank lines do not count).
int targetsOf(int level) {
    std::ifstream in(kLayouts);
    std::string line;
    int index = -1;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (++index != level) continue;
        int n = 0;
        std::stringstream ss(line);
        std::string entry;
        while (std::getline(ss, entry, ','))
            if (entry.size() >= 2 && (entry.ends_with(":0") || entry.ends_with(":1"))) ++n;
        return n;
    }
    return -1;
}

TEST(LevelSolve, TheFirstLevelsAreProvenWithTheirShotsAndLivesLeft) {
    const fs::path report = fs::temp_directory_path() / "quorvel-solve-test.tsv";
    ASSERT_EQ(run("solve --from 1 --to 3 --seeds 2 --jobs 2 --report " + report.string()), 0);
    const auto r = rows(report);
    ASSERT_EQ(r.size(), 4u) << "a header and one row per level";
    EXPECT_EQ(r[0], (std::vector<std::string>{"level", "targets", "lives", "seeds_won", "shots",
                                              "margin"}));
    for (int level = 1; level <= 3; ++level) {
        const auto& row = r[static_cast<std::size_t>(level)];
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(std::stoi(row[0]), level);
        EXPECT_EQ(std::stoi(row[1]), targetsOf(level)) << "level " << level;
        const int lives = std::stoi(row[2]);
        EXPECT_GT(lives, 0);
        ASSERT_EQ(row[3].size(), 3u);
        EXPECT_EQ(row[3].substr(1), "/2");
        const int won = row[3][0] - '0';
        // The first levels are easy: the hard computer wins them.
        EXPECT_GE(won, 1) << "level " << level;
        const int shots = std::stoi(row[4]), margin = std::stoi(row[5]);
        // Every target needs its shot at most once; lives are spent only on empty shots.
        EXPECT_GE(shots, 1);
        EXPECT_LE(shots, targetsOf(level) + lives);
        EXPECT_GE(margin, 0);
        EXPECT_LE(margin, lives);
    }
    fs::remove(report);
}

// The n-th layout line of the shipped file.
std::string layoutLine(int n) {
    std::ifstream in(kLayouts);
    std::string line;
    int index = -1;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos && ++index == n) return line;
    return {};
}

TEST(LevelSolve, AnotherLayoutFileIsPlayedByTheComputerNamed) {
    // Level 1 of this file is the shipped file's first level with more than two targets, so the
    // report shows which file the game played.
    int many = 1;
    while (targetsOf(many) >= 0 && targetsOf(many) <= 2) ++many;
    ASSERT_GT(targetsOf(many), 2);
    const fs::path file = fs::temp_directory_path() / "quorvel-solve-test-layouts.txt";
    {
        std::ofstream out(file);
        out << layoutLine(0) << "\n" << layoutLine(many) << "\n\n" << layoutLine(1) << "\n";
    }
    const fs::path report = fs::temp_directory_path() / "quorvel-solve-test-other.tsv";
    for (const char* strength : {"normal", "easy"}) {
        SCOPED_TRACE(strength);
        ASSERT_EQ(run("solve --layouts " + file.string() + " --difficulty " + strength +
                      " --seeds 1 --jobs 2 --report " + report.string()),
                  0);
        const auto r = rows(report);
        ASSERT_EQ(r.size(), 3u) << "two levels after layout 0, the blank line not counted";
        EXPECT_EQ(std::stoi(r[1][1]), targetsOf(many));
        EXPECT_EQ(std::stoi(r[2][1]), targetsOf(1));
    }
    EXPECT_EQ(run("solve --layouts " + file.string() + " --difficulty expert --to 1"), 105)
        << "an unknown strength is refused by the command line";
    fs::remove(file);
    fs::remove(report);
}

TEST(LevelSolve, AMissingGameOrAnEmptyRangeIsRefused) {
    EXPECT_EQ(run("solve --game /nonexistent/quorvel --to 2"), 1);
    EXPECT_EQ(run("solve --from 5 --to 3"), 1);
}

}  // namespace
