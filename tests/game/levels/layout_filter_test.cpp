/*
 * Checks the rules that decide whether a layout can be played, then holds the shipped layout file
 * to them. The first two tests need no resources: one runs hand-written lines through
 * LayoutFilter, the other probes points a hair inside and outside the rim, baseline and pocket
 * limits taken from BoardGeometry. The shipped-file tests load the layouts through LevelManager,
 * and rebuild the candidate series from the shipping seed to compare it line by line with the
 * file, using the grading report as the map between the two.
 */
#include "game/levels/layout_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "game/levels/board_geometry.h"
#include "game/levels/level_generator.h"
#include "game/levels/level_manager.h"
#include "game/player/cross_scene.h"
#include "levels_test_util.h"

namespace {

using quorvel::BoardGeometry;
using quorvel::LayoutFilter;
using quorvel::LayoutParser;
using quorvel::LevelManager;

TEST(LayoutFilter, RulesTable) {
    struct Case {
        std::string line;
        bool playable;
        const char* reason;  // part of the reason when rejected
    };
    // Pucks stand 0.3 apart from x = -1.5 to 1.2 along z = 0, clear of each other and of the
    // baselines, so the two rows differ only in their count: nine is the most allowed, ten is
    // refused.
    std::string nineBlack, tenBlack;
    for (int i = 0; i < 10; ++i) {
        const std::string e = std::to_string(-1.5 + 0.3 * i) + ":3.6:0:1";
        if (i < 9) nineBlack += (i ? "," : "") + e;
        tenBlack += (i ? "," : "") + e;
    }
    // Entries read x:y:z:type, with 0 white, 1 black and 2 the queen. The positions bracket the
    // limits: the rim allows a centre up to about 2.57, so 2.56 passes and 2.6 fails; the inner
    // side of a baseline starts at 2.172 - 0.2914 = 1.88, so 1.85 passes and 1.9 fails. At
    // 2.45:2.45 the pocket centre is 0.456 away, beyond 0.4310, while at 2.5 it is only 0.385
    // away.
    const std::vector<Case> cases = {
        {"0:3.6:0:1", true, ""},
        {"0:3.6:0:0,0:3.6:0.5:2", true, ""},
        {nineBlack, true, ""},
        {tenBlack, false, "10 black pucks"},
        {"0:3.6:0:1,1:3.6:0:2,-1:3.6:0:2", false, "2 queens"},
        {"0:3.6:0:2", false, "no black or white puck"},
        {"0:3.6:0:3", false, "unknown entry type 3"},
        {"0:3.6:0:1,oops", false, "malformed"},
        // Rim: a puck's width between the puck's edge and the rim, centre limit 2.95 - 3r.
        {"2.56:3.6:0:1", true, ""},
        {"2.6:3.6:0:1", false, "rim"},
        {"0:3.6:-2.75:0", false, "rim"},
        // Baselines at z = -+2.172 for |x| <= 1.35; clearance r + striker radius = 0.2914.
        {"0:3.6:-2.30:1", false, "baseline"},
        {"0:3.6:2.02:1", false, "baseline"},
        {"0:3.6:-1.85:1", true, ""},
        {"0:3.6:-1.9:1", false, "baseline"},
        {"1.6:3.6:-2.17:1", false, "baseline"},
        {"1.7:3.6:-2.17:1", true, ""},
        // Pockets at +-2.7723; clearance pocket radius + 2r = 0.4310.
        {"2.45:3.6:2.45:1", true, ""},
        {"2.5:3.6:-2.5:0", false, "pocket"},
        // Pucks may touch but not overlap: centres at least 2r = 0.2535 apart.
        {"0:3.6:0:1,0.25:3.6:0:0", false, "overlap"},
        {"0:3.6:0:1,0.26:3.6:0:0", true, ""},
        {"0:3.6:0:1,1:3.6:1:0,1.1:3.6:1.1:2", false, "pucks 2 and 3 overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto v = LayoutFilter::check(c.line);
        EXPECT_EQ(v.playable, c.playable) << v.reason;
        if (!c.playable) {
            // Matching part of the text ties each refusal to the intended rule, so a line refused
            // for some other cause still fails the test.
            EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
        } else {
            EXPECT_EQ(v.reason, "");
        }
    }
}

TEST(LayoutFilter, ClearancesFollowTheBoardGeometry) {
    using G = BoardGeometry;
    // Just inside and just outside each limit, on a line that touches only that rule.
    const float eps = 1e-3f;
    // A single black puck satisfies the target rule and cannot overlap anything, which leaves
    // position as the only cause of a refusal. Passing entries instead of text keeps the small
    // offsets out of number formatting.
    auto at = [](float x, float z) {
        return LayoutFilter::check(std::vector<quorvel::LayoutEntry>{{x, 3.6f, z, 1}}).playable;
    };
    EXPECT_TRUE(at(G::PUCK_CENTRE_LIMIT - eps, 0));
    EXPECT_FALSE(at(G::PUCK_CENTRE_LIMIT + eps, 0));
    EXPECT_TRUE(at(0, G::BASELINE_Z - G::BASELINE_CLEARANCE - eps));
    EXPECT_FALSE(at(0, G::BASELINE_Z - G::BASELINE_CLEARANCE + eps));
    // With z exactly on the baseline, the distance to its end lies along x alone, so the limit is
    // 1.35 + 0.2914 = 1.6414.
    EXPECT_TRUE(at(G::BASELINE_HALF_LENGTH + G::BASELINE_CLEARANCE + eps, -G::BASELINE_Z));
    EXPECT_FALSE(at(G::BASELINE_HALF_LENGTH + G::BASELINE_CLEARANCE - eps, -G::BASELINE_Z));
    // On the diagonal, x and z are equally far from the pocket centre, so the clearance is divided
    // by the root of two: 2.7723 - 0.4310 / 1.4142 is about 2.4675. That is still inside the rim
    // limit, so the pocket rule decides.
    const float diag = G::POCKET_CENTRE - G::POCKET_CLEARANCE / std::sqrt(2.0f);
    EXPECT_TRUE(at(-(diag - eps), diag - eps));
    EXPECT_FALSE(at(-(diag + eps), diag + eps));
}

// The shipped layouts: loaded through the game's own path, every level passes the filter, and the
// file is made from what the generator's full series and the filter make from the shipping seed,
// in the order of its grades.
class ShippedLayouts : public ::testing::Test {
  protected:
    void SetUp() override { quorvel::CrossScene::reset(); }
    void TearDown() override { quorvel::CrossScene::reset(); }
};

TEST_F(ShippedLayouts, LoadAndEveryLevelIsPlayable) {
    const auto text = engine::resources::loadText("layouts/D11AUG2019_CARROM");
    ASSERT_TRUE(text.has_value()) << "the shipped layout resource is missing";
    const auto lines = LayoutParser::layoutLines(*text);
    ASSERT_GE(lines.size(), 301u) << "at least 300 playable levels after layout 0";

    // Older messages are dropped so that the search for "skipped" below sees only what this load
    // logged.
    engine::log::clearRecent();
    LevelManager::loadLayouts();
    ASSERT_EQ(LevelManager::layoutCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(levels_test::countOf(engine::log::recent(), "skipped"), 0);

    // Layout k of the file has to sit at index k of both coin lists; the equal counts asserted
    // above keep these lookups in range.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto verdict = LayoutFilter::check(lines[k]);
        EXPECT_TRUE(verdict.playable) << "layout " << k << ": " << verdict.reason;
        const auto& black = LevelManager::blackCoins()[k];
        const auto& white = LevelManager::whiteCoins()[k];
        EXPECT_FALSE(black.empty() && white.empty()) << "layout " << k << " has no targets";
        EXPECT_LE(black.size(), 9u);
        EXPECT_LE(white.size(), 9u);
    }
}

TEST_F(ShippedLayouts, FileIsTheGradedFilteredGeneratorSeries) {
    levels_test::TempDir dir;
    quorvel::LevelGenerator::setDataFolder(dir.path().string() + "/");
    // The comparison rests on repeatability: the same seed has to give the same rows in the same
    // order, so a change in how the generator draws random numbers makes the shipped file stale.
    engine::Random random(quorvel::LevelGenerator::SHIPPED_LAYOUT_SEED);
    quorvel::LevelGenerator generator(random);
    ASSERT_TRUE(generator.generateTamselLevels());
    quorvel::LevelGenerator::setDataFolder("");
    // Holds the playable rows in series order. The report's from_level is an index into this list,
    // so a change to a filter rule can shift the indexes as well as drop rows.
    std::vector<std::string> candidates;
    for (const std::string& line : generator.challengeRowData)
        if (LayoutFilter::check(line).playable) candidates.push_back(line);
    ASSERT_FALSE(candidates.empty());

    const auto shipped = engine::resources::loadText("layouts/D11AUG2019_CARROM");
    ASSERT_TRUE(shipped.has_value());
    const auto lines = LayoutParser::layoutLines(*shipped);
    ASSERT_FALSE(lines.empty());
    const char* stale =
        "resources/layouts/D11AUG2019_CARROM.txt is out of date: "
        "run scripts/make_levels.sh";
    EXPECT_EQ(lines[0], candidates[0]) << "layout 0 stays the series' first kept line; " << stale;

    // The grades name, for every shipped level, the candidate level it was made from.
    std::ifstream report(std::string(QUORVEL_SOURCE_RESOURCES) +
                         "/../tools/levelgen/levels_report.tsv");
    ASSERT_TRUE(report) << "tools/levelgen/levels_report.tsv is missing";
    std::string row;
    std::getline(report, row);
    // Cells are read by position further down, so the header has to start with exactly these three
    // columns.
    ASSERT_EQ(row.rfind("level\tfrom_level\ttargets\t", 0), 0u) << row;
    std::set<int> used;
    // Layout 0 has no row in the report; counting up before use makes the first row level 1,
    // matching its index in lines.
    std::size_t level = 0;
    while (std::getline(report, row)) {
        ++level;
        SCOPED_TRACE("level " + std::to_string(level) + ": " + row);
        std::istringstream cells(row);
        int number = 0, from = 0, targets = 0;
        // Only the first three cells are needed. A blank or non-numeric row leaves number at 0,
        // which the next check refuses because levels start at 1.
        cells >> number >> from >> targets;
        ASSERT_EQ(number, static_cast<int>(level));
        // Candidate 0 is already used as layout 0, so no graded level may come from it.
        ASSERT_GT(from, 0);
        ASSERT_LT(from, static_cast<int>(candidates.size()));
        EXPECT_TRUE(used.insert(from).second) << "a candidate is shipped once";
        // Stops the test before lines[level] could be read past its end.
        ASSERT_LT(level, lines.size()) << "more graded levels than shipped ones; " << stale;
        EXPECT_EQ(lines[level], candidates[static_cast<std::size_t>(from)]) << stale;
        int pucks = 0;
        // The queen is left out of the targets: a line with one white puck and a queen counts as
        // 1.
        for (const auto& e : LayoutParser::parseLine(lines[level]).entries)
            pucks += e.type == quorvel::LayoutType::BLACK || e.type == quorvel::LayoutType::WHITE;
        EXPECT_EQ(pucks, targets);
    }
    // Catches shipped lines without a grade: 300 rows call for 301 lines, the extra one being
    // layout 0.
    EXPECT_EQ(level + 1, lines.size()) << "every shipped level is graded; " << stale;
}

}  // namespace
