#include "game/levels/layout_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "levels_test_util.h"

namespace {

using quorvel::LayoutParser;
using quorvel::LayoutTables;
using Points = std::vector<std::pair<float, float>>;

// Gives the list a type that gtest can compare and print. The order is kept, so a comparison also
// checks that pucks come out in text order; the second number is the third field of the entry,
// after the height.
Points points(const quorvel::LayoutPoints& list) {
    Points out;
    for (const auto& p : list) out.emplace_back(p.x, p.y);
    return out;
}

class LayoutParserTest : public ::testing::Test {
  protected:
    // Warnings of an earlier test would otherwise still be in the log and break the checks that
    // expect it to be empty.
    void SetUp() override { engine::log::clearRecent(); }
    // The name "test" comes back in the warnings as "levels: test line ", the prefix that the
    // malformed-entry test counts.
    LayoutTables parse(const std::string& text) { return LayoutParser::parse(text, "test"); }
};

// An entry reads x:height:z:type. The text has three lines, but the empty one gets no layout
// number, so "2:3.6:-1:0" becomes layout 1 and both tables have size 2.
TEST_F(LayoutParserTest, EmptyMiddleLineTakesNoNumber) {
    const auto t = parse("0:3.6:0:1\n\n2:3.6:-1:0");
    ASSERT_EQ(t.black.size(), 2u);
    ASSERT_EQ(t.white.size(), 2u);
    EXPECT_EQ(points(t.black[0]), (Points{{0.0f, 0.0f}}));
    // Level 1 plays layout 1: the third line of the text.
    EXPECT_TRUE(t.black[1].empty());
    EXPECT_EQ(points(t.white[1]), (Points{{2.0f, -1.0f}}));
}

// Type 1 goes to the black table and type 0 to the white one. Types 2 and -1 are well formed but
// land in neither table, so they must not cause a warning.
TEST_F(LayoutParserTest, EntryTypesSortPucksByFileColour) {
    struct Case {
        const char* text;
        Points black;
        Points white;
    };
    const Case cases[] = {
        {"1.5:3.6:-2:1", {{1.5f, -2.0f}}, {}},
        {"1.5:3.6:-2:0", {}, {{1.5f, -2.0f}}},
        {"1.5:3.6:-2:2", {}, {}},
        {"1.5:3.6:-2:-1", {}, {}},
        {"1:3.6:1:1,2:3.6:2:0,3:3.6:3:1,4:3.6:4:2,5:3.6:5:0",
         {{1.0f, 1.0f}, {3.0f, 3.0f}},
         {{2.0f, 2.0f}, {5.0f, 5.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = parse(c.text);
        // Both tables get a slot for the line even when it has no puck of that colour; the index
        // below relies on it.
        ASSERT_EQ(t.black.size(), 1u);
        ASSERT_EQ(t.white.size(), 1u);
        EXPECT_EQ(points(t.black[0]), c.black);
        EXPECT_EQ(points(t.white[0]), c.white);
    }
    EXPECT_EQ(engine::log::recent(), "") << "no entry above is malformed";
}

// The line with only a type 2 entry keeps number 1 with two empty lists. If it were dropped, the
// line after it would move from layout 2 to layout 1 and each later level would play the wrong
// layout.
TEST_F(LayoutParserTest, QueenOnlyLineIsStillALayout) {
    const auto t = parse("1:3.6:1:1\n0:3.6:0:2\n2:3.6:2:0\n");
    ASSERT_EQ(t.black.size(), 3u);
    EXPECT_TRUE(t.black[1].empty());
    EXPECT_TRUE(t.white[1].empty());
    EXPECT_EQ(points(t.white[2]), (Points{{2.0f, 2.0f}}));
}

TEST_F(LayoutParserTest, LineEndingsAndEmptyEntriesDoNotChangeTheLayouts) {
    // Layout 0 has a black puck at (1, 2) and a white one at (-0.5, 0.25); layout 1 has a black
    // puck at (3, -1). The blank line between them takes no number.
    const std::string lf = "1:3.6:2:1,-0.5:3.6:0.25:0\n\n3:3.6:-1:1\n";
    const auto expected = parse(lf);
    ASSERT_EQ(expected.black.size(), 2u);
    const std::string variants[] = {
        "1:3.6:2:1,-0.5:3.6:0.25:0\r\n\r\n3:3.6:-1:1\r\n",         // CRLF, blank CRLF line
        "1:3.6:2:1,-0.5:3.6:0.25:0\r\n\r\n3:3.6:-1:1",             // no final line feed
        "\n1:3.6:2:1,,-0.5:3.6:0.25:0,\n  \t\n,3:3.6:-1:1,,\n\n",  // empty entries, blank lines
        "1:3.6:2:1 , -0.5 : 3.6 : 0.25 : 0\r\n3:3.6:-1:1\r",       // spaces round fields, lone CR
    };
    for (const std::string& v : variants) {
        SCOPED_TRACE(v);
        const auto t = parse(v);
        // Must stop the test on a mismatch, because the loop below indexes both results with the
        // same i.
        ASSERT_EQ(t.black.size(), expected.black.size());
        for (std::size_t i = 0; i < t.black.size(); ++i) {
            EXPECT_EQ(points(t.black[i]), points(expected.black[i]));
            EXPECT_EQ(points(t.white[i]), points(expected.white[i]));
        }
    }
    // Covers all the variants at once: nothing between two commas is dropped silently, unlike an
    // entry that has text but too few fields.
    EXPECT_EQ(engine::log::recent(), "");
}

// Lines that hold only spaces or tabs count as blank, so the tables stay empty instead of getting
// empty layouts.
TEST_F(LayoutParserTest, EmptyOrBlankTextHasNoLayouts) {
    for (const char* text : {"", "\n", "\r\n\r\n", "  \n\t\n"}) {
        const auto t = parse(text);
        EXPECT_TRUE(t.black.empty());
        EXPECT_TRUE(t.white.empty());
    }
}

// A line with a malformed entry is refused whole, whatever else it holds: played without that entry
// it would be another layout (a one-puck level out of a damaged line). One warning names the text
// line (from 1), the layout, its first malformed entry (its comma-separated position, from 1) and
// why, and how many more there are; the tables keep one entry per layout line.
TEST_F(LayoutParserTest, ALineWithAMalformedEntryIsRefusedWholeWithOneWarning) {
    struct Case {
        std::string text;
        std::vector<Points> black;
        std::vector<Points> white;
        std::vector<std::string> warnings;  // each must appear exactly once, and nothing else
    };
    const std::string refused = "line 1 (layout 0) refused, its level cannot be played: ";
    const std::vector<Case> cases = {
        {"1:3.6:2", {{}}, {{}}, {refused + "entry 1 '1:3.6:2' is malformed (3 fields, not 4)"}},
        // The good entry beside a bad one is not played on its own.
        {"1:3.6:2:1,x:3.6:2:1",
         {{}},
         {{}},
         {refused + "entry 2 'x:3.6:2:1' is malformed (x is not a decimal number)"}},
        {"0:3.6:0:0,1:3.6:2:1,4:3.6:4:1,,1:3.6:2:1:5",
         {{}},
         {{}},
         {refused + "entry 5 '1:3.6:2:1:5' is malformed (5 fields, not 4)"}},
        // A comma as decimal separator splits the entry in two.
        {"1,5:3.6:2:1", {{}}, {{}}, {"entry 1 '1' is malformed (1 field, not 4)"}},
        {"1e2:3.6:0:1", {{}}, {{}}, {"entry 1 '1e2:3.6:0:1' is malformed (x is not a decimal"}},
        {"nan:3.6:0:1,0:3.6:inf:0",
         {{}},
         {{}},
         {"entry 1 'nan:3.6:0:1' is malformed (x is not a decimal number), and 1 more malformed "
          "entry"}},
        {"+1:3.6:0:1", {{}}, {{}}, {"(x is not a decimal number)"}},
        {"--1:3.6:0:1", {{}}, {{}}, {"(x is not a decimal number)"}},
        {"1::0:1", {{}}, {{}}, {"(height is not a decimal number)"}},
        {"1:3,6:0:1,a,b",
         {{}},
         {{}},
         {"entry 1 '1:3' is malformed (2 fields, not 4), and 3 more malformed entries"}},
        {"1:3.6:0:1.0", {{}}, {{}}, {"(type is not a whole number)"}},
        {"1:3.6:0:", {{}}, {{}}, {"(type is not a whole number)"}},
        {"1:3.6:0:99999999999", {{}}, {{}}, {"(type is not a whole number)"}},
        // Beyond the range of a float.
        {"1:3.6:1" + std::string(40, '0') + ":0", {{}}, {{}}, {"(z is not a decimal number)"}},
        // The lines around a refused one keep their layouts and their numbers.
        {"1:3.6:2:1\n\n0:3.6:0:0,bad\n4:3.6:4:1",
         {{{1, 2}}, {}, {{4, 4}}},
         {{}, {}, {}},
         {"line 3 (layout 1) refused, its level cannot be played: entry 2 'bad' is malformed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::log::clearRecent();
        const auto t = parse(c.text);
        ASSERT_EQ(t.black.size(), c.black.size());
        ASSERT_EQ(t.white.size(), c.black.size());
        for (std::size_t i = 0; i < c.black.size(); ++i) {
            EXPECT_EQ(points(t.black[i]), c.black[i]) << "layout " << i;
            EXPECT_EQ(points(t.white[i]), c.white[i]) << "layout " << i;
        }
        const std::string log = engine::log::recent();
        for (const std::string& w : c.warnings) EXPECT_EQ(levels_test::countOf(log, w), 1) << log;
        EXPECT_EQ(levels_test::countOf(log, "[warning] levels: test line "),
                  static_cast<int>(c.warnings.size()))
            << log;
    }
}

TEST_F(LayoutParserTest, ManyRefusedLinesEndWithOneSummaryLine) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "bad" + std::to_string(i) + "\n";
    const auto t = parse(text);
    EXPECT_EQ(t.black.size(), 30u);
    const std::string log = engine::log::recent();
    EXPECT_EQ(levels_test::countOf(log, "' is malformed ("), LayoutParser::MAX_PROBLEM_LINES);
    EXPECT_EQ(levels_test::countOf(log, "10 more layouts refused without a line each"), 1) << log;
}

TEST_F(LayoutParserTest, BinaryTextLoadsNothing) {
    // The zero byte is added as a char because a plain literal would end there. The first line
    // takes bytes 0 to 9 with its line feed and "2:3.6:" takes 10 to 15, so the zero byte sits at
    // offset 16. One such byte rejects the whole text, including the good first line.
    const std::string text = std::string("1:3.6:2:1\n2:3.6:") + '\0' + "1:1\n";
    const auto t = parse(text);
    EXPECT_TRUE(t.black.empty());
    EXPECT_TRUE(t.white.empty());
    EXPECT_EQ(levels_test::countOf(engine::log::recent(), "control byte at offset 16"), 1);
}

// Blanks and a carriage return around the number are ignored, and digits may be missing on one
// side of the point but not on both. A space inside, a second point, a comma, hex and "infinity"
// give no value.
TEST(LayoutParserNumbers, DecimalFieldsTable) {
    struct Case {
        const char* field;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},    {"-2", true, -2.0f},
        {"0", true, 0.0f},      {"-0.7825328", true, -0.7825328f},
        {" 3.6\r", true, 3.6f}, {".5", true, 0.5f},
        {"5.", true, 5.0f},     {"", false, 0},
        {"-", false, 0},        {".", false, 0},
        {"1.2.3", false, 0},    {"1,5", false, 0},
        {"0x10", false, 0},     {"1 5", false, 0},
        {"infinity", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto v = LayoutParser::readDecimal(c.field);
        // Also guards the dereference below, which needs a value.
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*v, c.value);
        }
    }
}

// A numpunct that reads and writes decimals the way many phones are set up: 1,5.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, which means groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

// Runs the tests under a C locale whose decimal separator is a comma, as on a German phone: the
// C library's number readers (strtof, atof, sscanf) follow LC_NUMERIC, the C++ streams follow the
// global std::locale, and each test sets both. The machine need not have the locale installed:
// it is compiled here from the system's locale sources with localedef (libc-bin, with the
// sources from the "locales" package) into a folder of its own.
class LayoutParserLocale : public ::testing::Test {
  protected:
    // Runs once for the suite, so all its tests share one compiled locale.
    static void SetUpTestSuite() {
        dir_ = new scratch::TempDir("locale");
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" +
                                (dir_->path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // localedef can return a non-zero status for mere warnings although it wrote its output,
        // so an existing locale folder counts as success too.
        generated_ =
            std::system(cmd.c_str()) == 0 || std::filesystem::exists(dir_->path() / "de_DE.UTF-8");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without the comma locale.
        ASSERT_TRUE(generated_)
            << "localedef could not build de_DE.UTF-8 (install libc-bin and locales)";
        // With a null locale the call only asks for the current setting. The result is copied
        // because later setlocale calls may overwrite the buffer it points to.
        before_ = std::setlocale(LC_ALL, nullptr);
        const char* old = std::getenv("LOCPATH");
        // Copied before setenv can invalidate the pointer; an empty optional means the variable
        // was not set, which TearDown must tell apart from an empty value.
        oldLocPath_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("LOCPATH", dir_->path().c_str(), 1);
        // LOCPATH has to be set by now, as this is where the C library looks the locale up. Only
        // the number category changes.
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        // The comma locale is really in force for the C library's readers.
        ASSERT_EQ(std::strtof("1,5", nullptr), 1.5f);
        // With a decimal comma, atof stops at the point and returns 1.
        ASSERT_NE(std::atof("1.5"), 1.5);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, before_.c_str());
        if (oldLocPath_)
            ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

  private:
    // Static because the suite hooks run without a fixture object; created in SetUpTestSuite and
    // freed in TearDownTestSuite.
    static inline scratch::TempDir* dir_ = nullptr;
    static inline bool generated_ = false;
    std::string before_;
    std::optional<std::string> oldLocPath_;
};

TEST_F(LayoutParserLocale, GlobalCommaLocaleStillReadsPoints) {
    // The new locale takes ownership of the facet, and global() returns the previous locale for
    // restoring.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const auto t = LayoutParser::parse("1.5:3.6:-2.25:1", "test");
    // Restored before the first assertion, so a failed ASSERT can't return with the comma locale
    // still in force.
    std::locale::global(before);
    ASSERT_EQ(t.black.size(), 1u);
    ASSERT_EQ(t.black[0].size(), 1u);
    EXPECT_EQ(t.black[0][0].x, 1.5f);
    EXPECT_EQ(t.black[0][0].y, -2.25f);
}

// Only the C locale from SetUp is changed here, which is what strtof and its relatives would
// follow; both the single-number reader and the full parse must ignore it.
TEST_F(LayoutParserLocale, GermanCLocaleStillReadsPoints) {
    const auto v = LayoutParser::readDecimal("1.5");
    const auto t = LayoutParser::parse("1.5:3.6:-2.25:0", "test");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 1.5f);
    ASSERT_EQ(t.white.size(), 1u);
    ASSERT_EQ(t.white[0].size(), 1u);
    EXPECT_EQ(t.white[0][0].y, -2.25f);
}

}  // namespace
