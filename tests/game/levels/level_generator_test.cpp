/*
 * Checks the generator that draws random puck places in one quarter of the board, mirrors them
 * into other quarters, writes each result as a layout line and appends whole series to a file.
 * Some tests set the public fields and call single steps: generatePositions fills the main and
 * mirror lists, and saveToMainList turns them into one line of challengeRowData. Others run a
 * complete series and read its lines back through LayoutParser, so writer and reader have to agree
 * on the format. The data folder is a static setting shared by all generators, so tests that
 * change it set it back to empty.
 */
#include "game/levels/level_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/levels/layout_parser.h"
#include "levels_test_util.h"

namespace {

using levels_test::TempDir;
using quorvel::LayoutParser;
using quorvel::LevelGenerator;

// Gives the types in the order the entries were written, which is how the tests see the
// alternation within each list.
std::vector<int> typesOf(const std::string& line) {
    std::vector<int> types;
    for (const auto& e : LayoutParser::parseLine(line).entries) types.push_back(e.type);
    return types;
}

// Copies each line into a string of its own, so the result does not depend on the lifetime of
// text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    for (const auto line : LayoutParser::layoutLines(text)) out.emplace_back(line);
    return out;
}

// The diagonal copy turns both signs, so (1, 1.5) gives (-1, -1.5). The line holds the drawn puck
// first and the copy after it, both at height 3.6 and both of type 1 because each is the first of
// its list.
TEST(LevelGenerator, DiagonalMirrorOfOnePuckInQuarterTwo) {
    engine::Random random(1);
    LevelGenerator g(random);
    g.Quad_ToDraw = 2;
    g.mainQuadList = {{1.0f, 1.5f}};
    g.copyReflectDiagnol();
    g.saveToMainList();
    ASSERT_EQ(g.challengeRowData.size(), 1u);
    EXPECT_EQ(g.challengeRowData[0], "1:3.6:1.5:1,-1:3.6:-1.5:1");
}

// Two pucks in the main list and in three mirror lists make 2 x 4 = 8 entries.
TEST(LevelGenerator, AllMirrorsOfTwoPucksGiveEightEntries) {
    engine::Random random(7);
    LevelGenerator g(random);
    g.Quad_ToDraw = 1;
    g.Coin_Count = 2;
    g.Quad_ReflectAll = true;
    g.generatePositions();
    ASSERT_EQ(g.mainQuadList.size(), 2u);
    // The drawn pucks stand in the main list, so the mirror list of their own quarter stays empty;
    // filling it would put two pucks on each place.
    ASSERT_TRUE(g.reflective_1_QuadList.empty());
    for (std::size_t i = 0; i < 2; ++i) {
        const auto p = g.mainQuadList[i];
        EXPECT_EQ(g.reflective_2_QuadList.at(i), glm::vec2(-p.x, p.y));
        EXPECT_EQ(g.reflective_3_QuadList.at(i), glm::vec2(-p.x, -p.y));
        EXPECT_EQ(g.reflective_4_QuadList.at(i), glm::vec2(p.x, -p.y));
    }
    g.saveToMainList();
    ASSERT_EQ(g.challengeRowData.size(), 1u);
    // The type starts again at 1 in each list, so a puck and its mirror copies share one type.
    EXPECT_EQ(typesOf(g.challengeRowData[0]), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    const auto parsed = LayoutParser::parseLine(g.challengeRowData[0]);
    EXPECT_TRUE(parsed.problems.empty());
    // Written in list order main, 2, 3, 4, each number to seven significant digits.
    EXPECT_NEAR(parsed.entries[2].x, -g.mainQuadList[0].x, 1e-6);
    // Entries 0 and 1 are the main list, 2 and 3 are list 2, 4 and 5 are list 3, so entry 5 is the
    // copy of the second puck with both signs turned.
    EXPECT_NEAR(parsed.entries[5].z, -g.mainQuadList[1].y, 1e-6);
}

// Horizontal pairs quarters 1 with 2 and 3 with 4, vertical pairs 1 with 4 and 2 with 3, diagonal
// pairs 1 with 3 and 2 with 4. The point (3, 5) need not lie in the quarter under test:
// Quad_ToDraw picks the list that receives the copy, and the mode picks the signs that turn.
TEST(LevelGenerator, MirrorTable) {
    struct Case {
        int quarter;
        int mode;  // 0 all, 1 diagonal, 2 vertical, 3 horizontal
        // For each of the lists 1 to 4: 0 = empty, else the copy of (3, 5) that it must hold.
        std::vector<glm::vec2> expect[4];
    };
    const glm::vec2 none{0.0f};
    (void)none;
    const Case cases[] = {
        {1, 0, {{}, {{-3, 5}}, {{-3, -5}}, {{3, -5}}}},
        {1, 1, {{}, {}, {{-3, -5}}, {}}},
        {1, 2, {{}, {}, {}, {{3, -5}}}},
        {1, 3, {{}, {{-3, 5}}, {}, {}}},
        {2, 0, {{{-3, 5}}, {}, {{3, -5}}, {{-3, -5}}}},
        {2, 1, {{}, {}, {}, {{-3, -5}}}},
        {2, 2, {{}, {}, {{3, -5}}, {}}},
        {2, 3, {{{-3, 5}}, {}, {}, {}}},
        {3, 0, {{{-3, -5}}, {{3, -5}}, {}, {{-3, 5}}}},
        {3, 1, {{{-3, -5}}, {}, {}, {}}},
        {3, 2, {{}, {{3, -5}}, {}, {}}},
        {3, 3, {{}, {}, {}, {{-3, 5}}}},
        {4, 0, {{{3, -5}}, {{-3, -5}}, {{-3, 5}}, {}}},
        {4, 1, {{}, {{-3, -5}}, {}, {}}},
        {4, 2, {{{3, -5}}, {}, {}, {}}},
        {4, 3, {{}, {}, {{-3, 5}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quarter " << c.quarter << " mode " << c.mode);
        engine::Random random(1);
        // A new generator for each case, so lists filled by the case before can't show up in this
        // one.
        LevelGenerator g(random);
        g.Quad_ToDraw = c.quarter;
        g.mainQuadList = {{3.0f, 5.0f}};
        switch (c.mode) {
            case 0:
                g.copyReflectAll();
                break;
            case 1:
                g.copyReflectDiagnol();
                break;
            case 2:
                g.copyReflectVertical();
                break;
            default:
                g.copyReflectHorizontal();
                break;
        }
        EXPECT_EQ(g.reflective_1_QuadList, c.expect[0]);
        EXPECT_EQ(g.reflective_2_QuadList, c.expect[1]);
        EXPECT_EQ(g.reflective_3_QuadList, c.expect[2]);
        EXPECT_EQ(g.reflective_4_QuadList, c.expect[3]);
    }
}

// The flags don't add up: with several set, only the first in the order of the name takes effect.
// With diagonal, vertical and horizontal all set, just list 3 gets a copy.
TEST(LevelGenerator, FirstFlagSetWinsInTheOrderAllDiagonalVerticalHorizontal) {
    struct Case {
        bool all, diagonal, vertical, horizontal;
        int filledList;  // the quarter the copies of a quarter-1 draw land in; 0: several / none
        std::size_t mirrored;
    };
    const Case cases[] = {
        {true, true, true, true, 0, 3},     {false, true, true, true, 3, 1},
        {false, false, true, true, 4, 1},   {false, false, false, true, 2, 1},
        {false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        engine::Random random(3);
        // Quarter and puck count keep their defaults. The expected numbers are those of one puck
        // drawn in quarter 1, so other defaults would need another table.
        LevelGenerator g(random);
        g.Quad_ReflectAll = c.all;
        g.Quad_ReflectDiagnal = c.diagonal;
        g.Quad_ReflectVertical = c.vertical;
        g.Quad_RelfectHorizontal = c.horizontal;
        g.generatePositions();
        const std::vector<glm::vec2>* lists[] = {&g.reflective_1_QuadList, &g.reflective_2_QuadList,
                                                 &g.reflective_3_QuadList,
                                                 &g.reflective_4_QuadList};
        // The sum over all four lists also notices a copy that lands in a second list by mistake.
        std::size_t total = 0;
        for (const auto* l : lists) total += l->size();
        EXPECT_EQ(total, c.mirrored);
        if (c.filledList > 0) {
            // filledList counts quarters from 1, the array from 0.
            EXPECT_EQ(lists[c.filledList - 1]->size(), 1u);
        }
    }
}

// Draws many pucks per quarter and checks two things: no puck leaves the bounds, and the extremes
// come close to each edge. Here p.y is the z coordinate of the board.
TEST(LevelGenerator, DrawsStayInsideTheirQuarterBounds) {
    struct Bounds {
        float x0, x1, z0, z1;
    };
    const float m = LevelGenerator::NOT_CENTER_POINT;
    // Inner bounds are +m at most: quarters 1 and 4 reach up to x = m, 3 and 4 up to z = m.
    const Bounds bounds[] = {{-2.75f, m, 0.0f, 2.07f},
                             {0.0f, 1.911f, 0.0f, 2.07f},
                             {0.0f, 1.911f, -2.58f, m},
                             {-2.75f, m, -2.58f, m}};
    // One random source serves all four quarters, so each quarter goes on in the same sequence;
    // the fixed seed makes the outcome repeatable.
    engine::Random random(99);
    for (int q = 1; q <= 4; ++q) {
        LevelGenerator g(random);
        g.Quad_ToDraw = q;
        // Enough draws to reach the edge strips checked below: a strip of 0.2 is about a tenth of
        // the z range 0 to 2.07, so an even spread puts nearly 400 of the 4000 pucks there.
        g.Coin_Count = 4000;
        g.generatePositions();
        ASSERT_EQ(g.mainQuadList.size(), 4000u);
        const Bounds& b = bounds[q - 1];
        // Start values outside the board, so the first puck replaces all four.
        float minX = 99, maxX = -99, minZ = 99, maxZ = -99;
        for (const auto& p : g.mainQuadList) {
            EXPECT_GE(p.x, b.x0);
            EXPECT_LE(p.x, b.x1);
            EXPECT_GE(p.y, b.z0);
            EXPECT_LE(p.y, b.z1);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
        }
        // The draws do fill the quarter rather than a corner of it.
        EXPECT_LT(minX, b.x0 + 0.2f) << q;
        EXPECT_GT(maxX, b.x1 - 0.2f) << q;
        EXPECT_LT(minZ, b.z0 + 0.2f) << q;
        EXPECT_GT(maxZ, b.z1 - 0.2f) << q;
    }
}

// Numbers get at most seven significant digits, no trailing zeros and no exponent, which the
// layout reader refuses. For example 12345678 is cut to seven digits and filled up with a zero,
// giving 12345680, and negative zero loses its sign.
TEST(LevelGenerator, NumbersAreWrittenInPlainDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, "1"},
        {-1.5f, "-1.5"},
        {3.6f, "3.6"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.911f, "1.911"},
        {-2.75f, "-2.75"},
        {0.1234568f, "0.1234568"},
        {0.12345678f, "0.1234568"},
        {1e-7f, "0.0000001"},
        {-3.5e-6f, "-0.0000035"},
        {1234567.0f, "1234567"},
        {12345678.0f, "12345680"},
        {9.9999999f, "10"},
        {100.0f, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = LevelGenerator::formatNumber(c.value);
        EXPECT_EQ(text, c.text);
        // Whatever is written reads back within the rounding to seven digits.
        const auto back = LayoutParser::readDecimal(text);
        ASSERT_TRUE(back.has_value());
        // The tolerance grows with the value: 12345678 comes back as 12345680, which is 2 off
        // where about 12 is allowed. The floor of 1e-7 serves values near zero.
        EXPECT_NEAR(*back, c.value, std::max(1e-7f, std::abs(c.value) * 1e-6f));
    }
}

// Colours alternate within a list and start with white in each list, so the first copy in list 3
// is white although the puck before it, the third of the main list, is white too.
TEST(LevelGenerator, ShownLayoutAlternatesWhiteAndBlackPerList) {
    engine::Random random(5);
    LevelGenerator g(random);
    g.mainQuadList = {{1, 1}, {2, 2}, {3, 3}};
    g.reflective_3_QuadList = {{-1, -1}, {-2, -2}};
    g.showSelectedLayout();
    ASSERT_EQ(g.layoutList.size(), 5u);
    const bool white[] = {true, false, true, true, false};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g.layoutList[i].white, white[i]) << i;
        EXPECT_EQ(g.layoutList[i].height, 3.6f);
    }
    // Index 3 is the first puck of list 3, right after the three of the main list; the empty lists
    // between them add nothing.
    EXPECT_EQ(g.layoutList[3].place, glm::vec2(-1, -1));
    // Clears the lists the layout was built from as well as the shown pucks, so the next layout
    // starts from nothing.
    g.clearLayout();
    EXPECT_TRUE(g.layoutList.empty());
    EXPECT_TRUE(g.mainQuadList.empty());
    EXPECT_TRUE(g.reflective_3_QuadList.empty());
}

TEST(LevelGenerator, SeriesLineCounts) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop run every series; all of them report success as a
        // bool.
        bool (LevelGenerator::*run)();
        std::size_t lines;
    };
    const Case cases[] = {
        {"tamsel", &LevelGenerator::generateTamselLevels, 2203},
        {"auto1000", &LevelGenerator::generate1000LevelsAuto, 60},
        {"auto1000v2", &LevelGenerator::generate1000LevelsAuto_v2, 200},
        {"auto300", &LevelGenerator::generate300LevelsAuto, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each series, because saving appends to the file and the counts would
        // otherwise add up.
        TempDir dir;
        LevelGenerator::setDataFolder(dir.path().string() + "/");
        engine::Random random(11);
        LevelGenerator g(random);
        ASSERT_TRUE((g.*c.run)());
        const std::string text = levels_test::readFile(LevelGenerator::getPath());
        const auto lines = linesOf(text);
        EXPECT_EQ(lines.size(), c.lines);
        // layoutLines skips blank lines, so only this raw count shows that the file has none and
        // that the last line ends with a line feed as well.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.lines));
        for (const auto& line : lines) {
            const auto parsed = LayoutParser::parseLine(line);
            // The reader must accept each line without a complaint, since a refused entry would
            // silently change the layout in the game.
            ASSERT_TRUE(parsed.problems.empty()) << line;
            ASSERT_FALSE(parsed.entries.empty());
        }
    }
    LevelGenerator::setDataFolder("");
}

TEST(LevelGenerator, TamselSeriesShapes) {
    TempDir dir;
    LevelGenerator::setDataFolder(dir.path().string() + "/");
    engine::Random random(2019);
    LevelGenerator g(random);
    ASSERT_TRUE(g.generateTamselLevels());
    // Set back as soon as the series is written; the checks below use the lines still held in
    // memory.
    LevelGenerator::setDataFolder("");
    const auto& lines = g.challengeRowData;
    ASSERT_EQ(lines.size(), 2203u);
    // Stage A: one puck in quarter 1 and its copy across, both typed 1.
    for (int i = 0; i < 2; ++i) {
        const auto e = LayoutParser::parseLine(lines[i]).entries;
        ASSERT_EQ(e.size(), 2u);
        // An exact comparison works because a number and its mirror image are rounded to the same
        // seven digits.
        EXPECT_EQ(e[1].x, -e[0].x);
        EXPECT_EQ(e[1].z, e[0].z);
        EXPECT_EQ(e[0].type, 1);
        EXPECT_EQ(e[1].type, 1);
    }
    // Stage G (the last 2130 lines): 2 or 3 pucks in four quarters, or 6 to 8 pucks mirrored
    // once (vertical and horizontal lose to the diagonal), so 8, 12 or 12 to 16 entries, and the
    // mirror is always a copy through a quarter boundary with the drawn types.
    for (std::size_t i = 2203 - 2130; i < lines.size(); ++i) {
        // The stage starts at index 2203 - 2130 = 73; the lines before it come from earlier
        // stages.
        const auto e = LayoutParser::parseLine(lines[i]).entries;
        const std::size_t n = e.size();
        // Two or three pucks in four quarters give 8 or 12 entries, and six to eight pucks with
        // one copy each give 12 to 16.
        ASSERT_TRUE(n == 8 || (n >= 12 && n <= 16)) << i << ": " << n;
        // A line of 12 can be three pucks in four quarters or six pucks with one copy each, so its
        // shape does not tell which mirror was used and it is left out here, like the lines of 8.
        if (n != 8 && n != 12) {
            // A diagonal copy: second half mirrors the first through the origin.
            for (std::size_t k = 0; k < n / 2; ++k) {
                EXPECT_EQ(e[k + n / 2].x, -e[k].x);
                EXPECT_EQ(e[k + n / 2].z, -e[k].z);
                EXPECT_EQ(e[k + n / 2].type, e[k].type);
            }
        }
    }
}

// The same seed gives the same lines in both runs, so a file that is exactly the first content
// twice proves that saving appends and does not overwrite.
TEST(LevelGenerator, RunningTwiceAppendsTheSeriesTwice) {
    TempDir dir;
    LevelGenerator::setDataFolder(dir.path().string() + "/");
    std::string once;
    for (int run = 0; run < 2; ++run) {
        engine::Random random(42);
        LevelGenerator g(random);
        ASSERT_TRUE(g.generate1000LevelsAuto());
        if (run == 0) once = levels_test::readFile(LevelGenerator::getPath());
    }
    const std::string twice = levels_test::readFile(LevelGenerator::getPath());
    EXPECT_EQ(twice, once + once);
    // One generator saving twice writes everything it made both times.
    engine::Random random(42);
    LevelGenerator g(random);
    // Without this the generator would append to the two series already in the file.
    std::filesystem::remove(LevelGenerator::getPath());
    ASSERT_TRUE(g.generate1000LevelsAuto());
    // Saving does not empty challengeRowData, so a second Save writes the same lines once more.
    ASSERT_TRUE(g.Save());
    EXPECT_EQ(levels_test::readFile(LevelGenerator::getPath()), once + once);
    LevelGenerator::setDataFolder("");
}

TEST(LevelGenerator, SameSeedSameLinesOtherSeedOtherLines) {
    // Returns a copy of the lines, since the generator and its folder are gone when the lambda
    // ends.
    auto run = [](std::uint64_t seed) {
        engine::Random random(seed);
        LevelGenerator g(random);
        TempDir dir;
        LevelGenerator::setDataFolder(dir.path().string() + "/");
        g.generate300LevelsAuto();
        LevelGenerator::setDataFolder("");
        return g.challengeRowData;
    };
    EXPECT_EQ(run(5), run(5));
    // Guards against a generator that ignores its random source, which the check above would not
    // notice.
    EXPECT_NE(run(5), run(6));
}

TEST(LevelGenerator, UnwritableFolderFailsWithoutThrowing) {
    // The file can't be opened in a folder that does not exist. The series must report that by
    // returning false; an exception would fail this test.
    LevelGenerator::setDataFolder("/nonexistent-quorvel-folder/");
    engine::Random random(1);
    LevelGenerator g(random);
    EXPECT_FALSE(g.generate1000LevelsAuto());
    LevelGenerator::setDataFolder("");
}

}  // namespace
