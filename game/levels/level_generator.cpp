/*
 * Turns random draws into lines of layout text and appends them to a file. A series method sets
 * the quarter, puck count and mirror flags, then makeLines clears the point lists, draws and
 * mirrors the points, and joins the five lists into one row of challengeRowData; Save writes the
 * rows at the end. The settings are plain fields that keep their values from line to line, so a
 * stage that leaves one alone inherits it. Randomness comes only from random_, so adding, removing
 * or reordering draws changes every layout that follows for a given seed.
 */
#include "game/levels/level_generator.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace quorvel {
namespace {

// One folder shared by all generators. As a function-local static it is built on first use, so it
// is ready even for a caller that runs during static initialisation.
std::string& dataFolder() {
    static std::string folder;
    return folder;
}

// Sign of x and z inside quarter q: 1 (-, +), 2 (+, +), 3 (+, -), 4 (-, -).
int signX(int q) {
    return (q == 2 || q == 3) ? 1 : -1;
}
int signZ(int q) {
    return (q == 1 || q == 2) ? 1 : -1;
}

bool validQuarter(int q) {
    return q >= 1 && q <= 4;
}

}  // namespace

// Any value other than 1 to 3 lands in list 4, so the mirror methods check the quarter before they
// get here.
std::vector<glm::vec2>& LevelGenerator::reflectiveList(int quarter) {
    switch (quarter) {
        case 1:
            return reflective_1_QuadList;
        case 2:
            return reflective_2_QuadList;
        case 3:
            return reflective_3_QuadList;
        default:
            return reflective_4_QuadList;
    }
}

// The points are vec2, so p.y holds the board's z. Points are appended, and mainQuadList is read
// in order, so copy n always belongs to drawn point n; the alternating types in saveToMainList
// depend on that.
void LevelGenerator::copyInto(int target, float sx, float sz) {
    auto& list = reflectiveList(target);
    for (const glm::vec2& p : mainQuadList) list.emplace_back(sx * p.x, sz * p.y);
}

// An axis is negated only where the target quarter has the other sign. From quarter 1 (-, +),
// quarter 2 gets (-1, 1), quarter 3 gets (-1, -1) and quarter 4 gets (1, -1). The drawn quarter is
// skipped, since mainQuadList already holds its points.
void LevelGenerator::copyReflectAll() {
    if (!validQuarter(Quad_ToDraw)) return;
    for (int t = 1; t <= 4; ++t) {
        if (t == Quad_ToDraw) continue;
        copyInto(t, signX(t) == signX(Quad_ToDraw) ? 1.0f : -1.0f,
                 signZ(t) == signZ(Quad_ToDraw) ? 1.0f : -1.0f);
    }
}

// The opposite quarter, through the origin.
void LevelGenerator::copyReflectDiagnol() {
    if (!validQuarter(Quad_ToDraw)) return;
    // Maps 1 to 3, 2 to 4, 3 to 1 and 4 to 2; for quarter 3, (3 + 1) % 4 + 1 is 1.
    const int t = (Quad_ToDraw + 1) % 4 + 1;
    copyInto(t, -1.0f, -1.0f);
}

// The quarter above or below: z changes sign.
void LevelGenerator::copyReflectVertical() {
    if (!validQuarter(Quad_ToDraw)) return;
    // Pairs 1 with 4 and 2 with 3, the quarters that share the sign of x.
    const int t = 5 - Quad_ToDraw;
    copyInto(t, 1.0f, -1.0f);
}

// The quarter to the left or right: x changes sign.
void LevelGenerator::copyReflectHorizontal() {
    if (!validQuarter(Quad_ToDraw)) return;
    // Indexed by quarter, pairing 1 with 2 and 3 with 4; slot 0 only fills the place of a quarter
    // that doesn't exist.
    static constexpr int kAcross[] = {0, 2, 1, 4, 3};
    copyInto(kAcross[Quad_ToDraw], -1.0f, 1.0f);
}

void LevelGenerator::generatePositions() {
    // The mirror methods return silently on a bad quarter, so this is where it gets reported. The
    // lists stay empty and saveToMainList then adds no row.
    if (!validQuarter(Quad_ToDraw)) {
        engine::log::warn("levelgen: quarter ", Quad_ToDraw, " does not exist; nothing drawn");
        return;
    }
    for (int i = 0; i < Coin_Count; ++i) {
        // One margin is drawn per puck and used for both axes. In quarter 2 with m = 0.5, x falls
        // between 0.5 and 1.911 and z between 0.5 and 2.07. The draws go m, x, z, and that order
        // is part of what a seed reproduces.
        const float m = random_.range(0.0f, NOT_CENTER_POINT);
        float x = 0.0f;
        float z = 0.0f;
        switch (Quad_ToDraw) {
            case 1:
                x = random_.range(Q1_Min_Vector2.x, m);
                z = random_.range(m, Q1_Min_Vector2.y);
                break;
            case 2:
                x = random_.range(m, Q2_Min_Vector2.x);
                z = random_.range(m, Q2_Min_Vector2.y);
                break;
            case 3:
                x = random_.range(m, Q3_Min_Vector2.x);
                z = random_.range(Q3_Min_Vector2.y, m);
                break;
            default:
                x = random_.range(Q4_Min_Vector2.x, m);
                z = random_.range(Q4_Min_Vector2.y, m);
                break;
        }
        mainQuadList.emplace_back(x, z);
    }
    // Copies take every point of mainQuadList, so mirroring once after the draws gives each
    // mirror list exactly one copy per drawn puck.
    if (Quad_ReflectAll)
        copyReflectAll();
    else if (Quad_ReflectDiagnal)
        copyReflectDiagnol();
    else if (Quad_ReflectVertical)
        copyReflectVertical();
    else if (Quad_RelfectHorizontal)
        copyReflectHorizontal();
}

// Must come before each generatePositions, which appends: otherwise the previous line's points
// would be written and mirrored again. challengeRowData is left alone because it gathers the
// finished rows.
void LevelGenerator::clearLayout() {
    mainQuadList.clear();
    reflective_1_QuadList.clear();
    reflective_2_QuadList.clear();
    reflective_3_QuadList.clear();
    reflective_4_QuadList.clear();
    layoutList.clear();
}

// Works on the decimal digits as text: scientific output gives seven digits and an exponent, and
// the exponent then says where the point goes. For 3.6 that is 3.600000e+00, so the digits are
// 3600000, the exponent 0 and the result "3.6".
std::string LevelGenerator::formatNumber(float value) {
    if (value == 0.0f) return "0";
    // Seven significant digits, rounded once by the standard library, then spelled out without
    // an exponent so the text stays inside the layout format.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));  // -d.dddddde+XX
    const bool negative = sci.front() == '-';
    const std::size_t epos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, epos - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    // The exponent text carries its sign, as in "+00"; atoi accepts a leading plus, which
    // std::from_chars does not.
    const int exponent = std::atoi(std::string(sci.substr(epos + 1)).c_str());
    std::string whole;
    std::string frac;
    if (exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (intDigits >= digits.size()) {
            // All digits belong before the point and zeros fill the rest: 150000000 has exponent
            // 8, so it needs nine places and two zeros are added to 1500000.
            whole = digits + std::string(intDigits - digits.size(), '0');
        } else {
            whole = digits.substr(0, intDigits);
            frac = digits.substr(intDigits);
        }
    } else {
        whole = "0";
        // An exponent of -1 needs no zero after the point and each step below adds one: 0.05 has
        // exponent -2, which gives "0" before the digits and "0.05" after trimming.
        frac = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = negative ? "-" : "";
    out += whole;
    if (!frac.empty()) out += "." + frac;
    return out;
}

// With one puck at (-1, 0.5) mirrored horizontally, the row is "-1:3.6:0.5:1,1:3.6:0.5:1".
void LevelGenerator::saveToMainList() {
    std::string line;
    bool first = true;
    const std::vector<glm::vec2>* lists[] = {&mainQuadList, &reflective_1_QuadList,
                                             &reflective_2_QuadList, &reflective_3_QuadList,
                                             &reflective_4_QuadList};
    static const std::string height = formatNumber(ENTRY_HEIGHT);
    for (const auto* list : lists) {
        // Restarting the type for each list is what gives a copy the same type as its original.
        // One counter running across lists would break this whenever a list has an odd number of
        // points.
        int type = TYPE_WHITE_COIN;
        for (const glm::vec2& p : *list) {
            // first is kept across lists, so commas also join one list to the next and empty lists
            // leave no stray comma.
            if (!first) line += ',';
            first = false;
            line += formatNumber(p.x);
            line += ':';
            line += height;
            line += ':';
            line += formatNumber(p.y);
            line += ':';
            line += std::to_string(type);
            type = type == TYPE_WHITE_COIN ? TYPE_BLACK_COIN : TYPE_WHITE_COIN;
        }
    }
    if (!line.empty()) challengeRowData.push_back(std::move(line));
}

void LevelGenerator::setDataFolder(std::string folder) {
    dataFolder() = std::move(folder);
}

std::string LevelGenerator::getPath() {
    return dataFolder() + FILE_NAME_TO_SAVE;
}

// Opening for append creates a missing file but changes nothing in an existing one.
// generateTamselLevels calls this first so that an unwritable path fails before any line is made.
bool LevelGenerator::touchOutputFile() {
    std::ofstream out(getPath(), std::ios::app | std::ios::binary);
    if (!out) {
        engine::log::error("levelgen: cannot open ", getPath(), " for writing");
        return false;
    }
    return true;
}

bool LevelGenerator::Save() {
    std::ofstream out(getPath(), std::ios::app | std::ios::binary);
    for (const std::string& line : challengeRowData) out << line << '\n';
    // Closing before the test matters: buffered text may reach the disk only now. A failed open is
    // caught by the same test, because the stream is already in a failed state and ignores the
    // writes.
    out.close();
    if (!out) {
        engine::log::error("levelgen: writing ", getPath(), " failed");
        return false;
    }
    return true;
}

// Repeats the current settings with fresh draws for each line. The lists keep the last layout
// afterwards, ready for showSelectedLayout.
void LevelGenerator::makeLines(int count) {
    for (int i = 0; i < count; ++i) {
        clearLayout();
        generatePositions();
        saveToMainList();
    }
}

void LevelGenerator::setMirror(bool all, bool diagonal, bool vertical, bool horizontal) {
    Quad_ReflectAll = all;
    Quad_ReflectDiagnal = diagonal;
    Quad_ReflectVertical = vertical;
    Quad_RelfectHorizontal = horizontal;
}

bool LevelGenerator::generateTamselLevels() {
    if (!touchOutputFile()) return false;

    // A: two warm-up lines, one puck mirrored across.
    Quad_ToDraw = 1;
    Coin_Count = 1;
    setMirror(false, false, false, true);
    makeLines(2);

    // B to D: once the all-quarters mirror is switched on it stays on, and a case that sets no
    // count keeps the count of the line before.
    auto earlyStage = [&](int lines, auto&& apply) {
        for (int i = 0; i < lines; ++i) {
            // The upper end is excluded, so this draws quarters 1 to 3, and the range(0, 3) below
            // gives cases 0 to 2. Case 1 changes nothing in any of these stages.
            Quad_ToDraw = random_.range(1, 4);
            Quad_ReflectDiagnal = true;
            Quad_ReflectVertical = false;
            Quad_RelfectHorizontal = false;
            apply(random_.range(0, 3));
            makeLines(1);
        }
    };
    earlyStage(5, [&](int r) {
        if (r == 0 || r == 2) {
            Quad_ReflectAll = true;
            Coin_Count = 1;
        }
    });
    earlyStage(7, [&](int r) {
        if (r == 0) {
            Quad_ReflectAll = true;
            Coin_Count = 1;
        } else if (r == 2) {
            Coin_Count = 2;
        }
    });
    earlyStage(8, [&](int r) {
        if (r == 0) {
            Quad_ReflectAll = true;
            Coin_Count = 2;
        } else if (r == 2) {
            // Gives 3 or 4 drawn pucks, which makes 6 or 8 on the board with the diagonal mirror
            // and 12 or 16 once the all-quarters mirror is on.
            Coin_Count = random_.range(3, 5);
        }
    });

    // E to G: every line starts from the diagonal mirror alone. Where a case sets the vertical
    // or horizontal flag the diagonal one is still set and wins.
    auto lateStage = [&](int lines, int cases, auto&& apply) {
        for (int i = 0; i < lines; ++i) {
            Quad_ToDraw = random_.range(1, 4);
            setMirror(false, true, false, false);
            apply(random_.range(0, cases));
            makeLines(1);
        }
    };
    lateStage(11, 4, [&](int r) {
        switch (r) {
            case 0:
                Quad_ReflectAll = true;
                Coin_Count = random_.range(1, 3);
                break;
            case 1:
                Quad_ReflectAll = true;
                Coin_Count = 2;
                break;
            case 2:
                // Draws 4 or 5 pucks, so 8 or 10 stand on the board after mirroring.
                Coin_Count = random_.range(4, 6);
                break;
            default:
                Quad_ReflectVertical = true;
                Coin_Count = random_.range(4, 6);
                break;
        }
    });
    lateStage(40, 4, [&](int r) {
        switch (r) {
            case 0:
                Quad_ReflectAll = true;
                Coin_Count = random_.range(1, 4);
                break;
            case 1:
                Quad_ReflectAll = true;
                Coin_Count = random_.range(2, 4);
                break;
            case 2:
                Coin_Count = random_.range(4, 8);
                break;
            default:
                Quad_ReflectVertical = true;
                Coin_Count = random_.range(4, 8);
                break;
        }
    });
    // With six cases, default means r == 4 only. Cases 0, 1 and 5 fill all four quarters, with 8
    // or 12 pucks, and the others place 12 to 16.
    lateStage(2130, 6, [&](int r) {
        switch (r) {
            case 0:
                Quad_ReflectAll = true;
                Coin_Count = 2;
                break;
            case 1:
            case 5:
                Quad_ReflectAll = true;
                Coin_Count = 3;
                break;
            case 2:
                Coin_Count = random_.range(6, 9);
                break;
            case 3:
                Quad_ReflectVertical = true;
                Coin_Count = random_.range(6, 9);
                break;
            default:
                Quad_RelfectHorizontal = true;
                Coin_Count = random_.range(6, 9);
                break;
        }
    });
    return Save();
}

bool LevelGenerator::generate1000LevelsAuto() {
    // Exactly one of the diagonal and horizontal mirrors is on, so each drawn puck appears twice:
    // the first stage puts 2 pucks on the board and the other three put 4.
    auto stage = [&](int quarter, int count, bool diagonal, int lines) {
        Quad_ToDraw = quarter;
        Coin_Count = count;
        setMirror(false, diagonal, false, !diagonal);
        makeLines(lines);
    };
    stage(1, 1, false, 10);
    stage(1, 2, false, 20);
    stage(3, 2, true, 10);
    stage(2, 2, true, 20);
    return Save();
}

// Sets the quarter, the flags and the count afresh each time, so a line takes nothing over from
// the one before. The cases give 10 to 16 pucks, 8 or 12, and 6 or 8 for the last two.
void LevelGenerator::randomMixedLine() {
    Quad_ToDraw = random_.range(1, 4);
    setMirror(false, true, false, false);
    switch (random_.range(0, 4)) {
        case 0:
            Coin_Count = random_.range(5, 9);
            break;
        case 1:
            Quad_ReflectAll = true;
            Coin_Count = random_.range(2, 4);
            break;
        case 2:
            Coin_Count = random_.range(3, 5);
            break;
        default:
            Quad_ReflectVertical = true;
            Coin_Count = random_.range(3, 5);
            break;
    }
    makeLines(1);
}

// Opens with five fixed-setting lines, two of 2 pucks and three of 4, before the mixed ones.
bool LevelGenerator::generate1000LevelsAuto_v2() {
    Quad_ToDraw = 1;
    setMirror(false, false, false, true);
    Coin_Count = 1;
    makeLines(2);
    Coin_Count = 2;
    makeLines(3);
    for (int i = 0; i < 195; ++i) randomMixedLine();
    return Save();
}

bool LevelGenerator::generate300LevelsAuto() {
    for (int i = 0; i < 300; ++i) randomMixedLine();
    return Save();
}

// Shows whatever the lists hold now, so it belongs after generatePositions and before the next
// clearLayout. It appends to layoutList, which only clearLayout empties here.
void LevelGenerator::showSelectedLayout() {
    const std::vector<glm::vec2>* lists[] = {&mainQuadList, &reflective_1_QuadList,
                                             &reflective_2_QuadList, &reflective_3_QuadList,
                                             &reflective_4_QuadList};
    for (const auto* list : lists) {
        // Restarts for each list just as the type does in saveToMainList, so the colours shown
        // match the types written.
        bool white = true;
        for (const glm::vec2& p : *list) {
            layoutList.push_back({p, ENTRY_HEIGHT, white});
            white = !white;
        }
    }
}

}  // namespace quorvel
