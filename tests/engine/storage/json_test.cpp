/*
 * Exercises parsing, typed lookup, dumping, file reading and atomic file writing. Tables of inputs
 * run through parseJson and readJsonFile, which answer bad input with an empty optional and a
 * reason instead of an exception, while jsonGet answers it with the caller's default. Reasons are
 * matched as substrings, so the quoted parts must stay while the wording around them may change.
 * The file tests each work in a temporary folder, and the failing-write test clears the recent log
 * before each target so that an earlier message cannot satisfy a later check.
 */
#include "engine/storage/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/storage_test_util.h"

namespace {

using namespace std::string_literals;
using engine::jsonGet;
using engine::parseJson;
using nlohmann::json;
using storage_test::entriesStartingWith;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;
namespace fs = std::filesystem;

TEST(ParseJson, RejectsBadTextWithAReasonAndNeverThrows) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The text with a nul needs the s suffix: without it the std::string would end at the nul and
    // the case would only repeat "cut short". The 300 closed brackets are well-formed JSON, so
    // nothing but the depth rule can refuse them.
    const Case cases[] = {
        {"empty", "", "parse error"},
        {"spaces only", "  \n ", "parse error"},
        {"cut short", R"({"name": "Asha", "coins": 20)", "parse error"},
        {"trailing garbage", R"({"a": 1} x)", "parse error"},
        {"two values", "1 2", "parse error"},
        {"single quotes", "{'a': 1}", "parse error"},
        {"bare word", "coins", "parse error"},
        {"invalid utf-8 in a string", "\"\xff\xfe\"", "UTF-8"},
        {"nul inside", "{\"a\"\0: 1}"s, "parse error"},
        {"control character in a string", "\"a\x01z\"", "parse error"},
        {"too deep", std::string(100000, '['), "nested deeper"},
        {"too deep but closed", std::string(300, '[') + std::string(300, ']'), "nested deeper"},
        {"number out of range", "1e999999", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<json> parsed;
        EXPECT_NO_THROW(parsed = parseJson(c.text, &error));
        EXPECT_FALSE(parsed.has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A null error pointer is allowed, and the outcome must be the same without it.
        EXPECT_NO_THROW(parsed = parseJson(c.text, nullptr));
        EXPECT_FALSE(parsed.has_value());
    }
}

TEST(ParseJson, AcceptsValidTextIncludingBracketsInsideStrings) {
    struct Case {
        const char* name;
        std::string text;
        json expected;
    };
    // 300 levels are refused above, so the limit lies below 300, and 1000 brackets inside a string
    // would fail if they were counted. The escaped quote checks that the counter does not take it
    // for the end of the string. The nesting case uses exactly kMaxJsonDepth levels, so the limit
    // itself is still accepted.
    const Case cases[] = {
        {"record", R"({"name":"Asha","coins":2000.5,"avatar":3})",
         json{{"name", "Asha"}, {"coins", 2000.5}, {"avatar", 3}}},
        {"brackets in strings do not count as nesting", "[\"" + std::string(1000, '[') + "\"]",
         json::array({std::string(1000, '[')})},
        {"escaped quote then brackets", R"(["\"[[[", 1])", json::array({"\"[[[", 1})},
        {"nesting at the limit",
         std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']'),
         json::parse(std::string(engine::kMaxJsonDepth, '[') +
                     std::string(engine::kMaxJsonDepth, ']'))},
        {"unicode", "\"नमस्ते \\u00fc\"", json("नमस्ते ü")},
        {"plain number", " 42 ", json(42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "untouched";
        auto parsed = parseJson(c.text, &error);
        ASSERT_TRUE(parsed.has_value()) << error;
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(JsonGet, ReturnsTheDefaultOnMissingKeyWrongTypeOrNoRoom) {
    // 3000000000 is above the int maximum of 2147483647 but fits 64 bits; 1e300 is beyond a float
    // but fits a double.
    const json j = json::parse(R"({
        "int": 7, "negative": -3, "big": 3000000000, "huge": 1e300, "real": 2.5, "whole real": 5.0,
        "text": "hi", "flag": true, "null": null, "list": [1, 2], "object": {"int": 1}
    })");
    EXPECT_EQ(jsonGet(j, "int", 0), 7);
    EXPECT_EQ(jsonGet(j, "negative", 0), -3);
    EXPECT_EQ(jsonGet(j, "missing", 9), 9);
    EXPECT_EQ(jsonGet(j, "big", -1), -1);  // does not fit an int
    // The type of the default chooses the type read: the same value is refused as an int and
    // accepted as a 64-bit integer.
    EXPECT_EQ(jsonGet(j, "big", std::int64_t{-1}), 3000000000);
    EXPECT_EQ(jsonGet(j, "negative", 5u), 5u);  // no negative unsigned
    EXPECT_EQ(jsonGet(j, "real", -1), -1);      // no silent truncation
    // The text 5.0 parses as a floating-point number, so even a whole value does not count as an
    // integer.
    EXPECT_EQ(jsonGet(j, "whole real", -1), -1);
    EXPECT_EQ(jsonGet(j, "text", -1), -1);
    EXPECT_EQ(jsonGet(j, "flag", -1), -1);
    EXPECT_EQ(jsonGet(j, "null", -1), -1);

    EXPECT_EQ(jsonGet(j, "real", 0.0f), 2.5f);
    EXPECT_EQ(jsonGet(j, "int", 0.0f), 7.0f);     // integers are numbers too
    EXPECT_EQ(jsonGet(j, "huge", -1.0f), -1.0f);  // out of float range
    EXPECT_EQ(jsonGet(j, "huge", -1.0), 1e300);
    EXPECT_EQ(jsonGet(j, "text", -1.0f), -1.0f);
    EXPECT_EQ(jsonGet(j, "list", -1.0f), -1.0f);

    EXPECT_EQ(jsonGet(j, "text", "-"), "hi");
    EXPECT_EQ(jsonGet(j, "int", "-"), "-");
    EXPECT_EQ(jsonGet(j, "null", "-"), "-");
    EXPECT_EQ(jsonGet(j, "flag", false), true);
    // Numbers are not taken as truth values: 7 gives the default, not true.
    EXPECT_EQ(jsonGet(j, "int", false), false);

    // Not an object at all.
    EXPECT_EQ(jsonGet(json::array({1}), "int", 4), 4);
    // A null value, and a string that happens to equal the key, hold no members either.
    EXPECT_EQ(jsonGet(json(), "int", 4), 4);
    EXPECT_EQ(jsonGet(json("int"), "int", "d"), "d");
    // Other types go through the library's own conversion, failures give the default.
    using List = std::vector<int>;
    // The parentheses around List{1, 2} keep the macro from splitting its argument at the comma.
    EXPECT_EQ(jsonGet(j, "list", List{}), (List{1, 2}));
    EXPECT_EQ(jsonGet(j, "text", List{9}), (List{9}));
}

TEST(DumpJson, ReplacesInvalidUtf8InsteadOfThrowing) {
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the b, a and d of "bad" would join \xff.
    const json j = {{"name", std::string("\xff") + "bad"}};
    std::string out;
    EXPECT_NO_THROW(out = engine::dumpJson(j));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, standing in for the single
    // bad byte.
    EXPECT_EQ(out, std::string("{\"name\":\"\xEF\xBF\xBD") + "bad\"}");
    EXPECT_EQ(engine::dumpJson(json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

TEST(ReadJsonFile, GivesAReasonNamingThePath) {
    TempDir dir;
    writeFile(dir.path() / "bad.json", "{\"a\": ");
    writeFile(dir.path() / "good.json", "{\"a\": [1, 2]}");
    fs::create_directory(dir.path() / "folder.json");
    // One byte over the limit. Blanks alone would also fail to parse, so the expected "too large"
    // shows that the size is what refused the file.
    std::string big(engine::kMaxJsonFileBytes + 1, ' ');
    writeFile(dir.path() / "big.json", big);

    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {{"missing.json", "no such file"},
                          {"folder.json", "not a regular file"},
                          {"bad.json", "parse error"},
                          {"big.json", "too large"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto parsed = engine::readJsonFile(dir.path() / c.file, &error);
        EXPECT_FALSE(parsed.has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The reason must also name the file, since a bare "parse error" would not tell which one
        // is bad.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
    auto parsed = engine::readJsonFile(dir.path() / "good.json");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["a"][1], 2);
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const fs::path file = dir.path() / "levels.txt";
    ASSERT_TRUE(engine::writeFileAtomically(file, "first version, rather long"));
    EXPECT_EQ(readFile(file), "first version, rather long");
    // Shorter than the first text, so an overwrite in place would leave the old tail visible.
    ASSERT_TRUE(engine::writeFileAtomically(file, "second"));
    EXPECT_EQ(readFile(file), "second");
    const std::string withNul = "a\0b"s;
    ASSERT_TRUE(engine::writeFileAtomically(file, withNul));
    EXPECT_EQ(readFile(file), withNul);
    ASSERT_TRUE(engine::writeFileAtomically(file, ""));
    EXPECT_EQ(readFile(file), "");
    // The one entry is the file itself; a temporary left behind under a name starting with the
    // target's would make it two.
    EXPECT_EQ(entriesStartingWith(dir.path(), "levels.txt").size(), 1u);
}

TEST(WriteFileAtomically, FailureKeepsTheOldContentAndSaysWhy) {
    TempDir dir;
    // The target is a folder: the rename fails after the temporary was written.
    const fs::path folder = dir.path() / "taken";
    fs::create_directory(folder);
    writeFile(folder / "inside", "keep");
    // The target's folder does not exist: the temporary cannot even be created.
    const fs::path nowhere = dir.path() / "missing" / "file.txt";

    // The two targets fail at different stages, yet both must report the target's own path to the
    // caller and to the log.
    for (const fs::path& target : {folder, nowhere}) {
        SCOPED_TRACE(target.string());
        engine::log::clearRecent();
        std::string error;
        EXPECT_FALSE(engine::writeFileAtomically(target, "new", &error));
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        EXPECT_NE(engine::log::recent().find(target.string()), std::string::npos);
    }
    EXPECT_EQ(readFile(folder / "inside"), "keep");
    // A failed write must not create the missing parent folder on the way.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    // Only the folder made above: no temporary left behind.
    EXPECT_EQ(entriesStartingWith(dir.path(), "").size(), 1u);
}

}  // namespace
