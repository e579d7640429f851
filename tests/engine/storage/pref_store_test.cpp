/*
 * Checks the preference store against real SQLite files in temporary folders. Most tests set
 * values through the shared store, close and reopen it, and read again, so that the second reading
 * comes from the file and not from memory. A separate connection queries the same file while the
 * store is open, to show what is committed at that moment. Tests that need damaged or foreign
 * files prepare them before calling open, then look at the values, the log text and the copies
 * moved aside. Write failures are provoked by limiting file growth. Because the store and its log
 * are shared by the whole process, the fixture resets them around each test.
 */
#include "engine/storage/pref_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/storage_test_util.h"

namespace {

using namespace std::string_literals;
using engine::PrefStore;
using storage_test::entriesStartingWith;
using storage_test::execSql;
using storage_test::FileSizeLimit;
using storage_test::queryOne;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;
namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Each test gets its own folder but works on the one process-wide store, so nothing may stay open
// or loaded from one test to the next. TearDown runs before the members are destroyed, so the
// store is reset while its folder still exists.
class PrefStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrefStore::resetForTests();
        // Many tests search the recent log for a message; text left by an earlier test could
        // satisfy such a search or break one that expects silence.
        engine::log::clearRecent();
    }
    void TearDown() override { PrefStore::resetForTests(); }

    PrefStore& store() { return PrefStore::instance(); }
    // Closing empties the memory, so whatever is read after this call was loaded from the file.
    // The assertion leaves only this helper when it fails; the calling test goes on.
    void reopen() {
        store().close();
        ASSERT_TRUE(store().open(dir.path()));
    }
    // Counts through a connection of its own, so only rows already committed to the file are seen,
    // never values that are held in memory alone.
    long rows() { return std::stol(queryOne(dir.db(), "SELECT count(*) FROM prefs")); }

    TempDir dir;
};

// A variant holds one alternative at a time, so just one of the three pointers is non-null and one
// setter runs.
void set(PrefStore& s, const std::string& key, const Value& v) {
    if (auto i = std::get_if<int>(&v)) s.setInt(key, *i);
    if (auto f = std::get_if<float>(&v)) s.setFloat(key, *f);
    if (auto t = std::get_if<std::string>(&v)) s.setString(key, *t);
}

// Reads `key` as the type of `expected`, with a default that differs from it, and compares
// floats bit for bit (so -0 and NaN payloads count).
::testing::AssertionResult readsBack(const PrefStore& s, const std::string& key,
                                     const Value& expected) {
    // Checked first so that a lost key is reported as such, and not as a wrong value, which would
    // really be the default.
    if (!s.hasKey(key)) return ::testing::AssertionFailure() << "key is missing";
    if (auto i = std::get_if<int>(&expected)) {
        // Flipping the lowest bit gives a default that differs from the expected number without
        // overflow: 5 gives 4, and INT_MAX gives INT_MAX - 1, where adding one would overflow.
        int got = s.getInt(key, *i ^ 1);
        if (got == *i) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "int " << got << " != " << *i;
    }
    if (auto f = std::get_if<float>(&expected)) {
        auto want = std::bit_cast<std::uint32_t>(*f);
        // The comparison is on integers because a NaN is unequal to itself and -0.0f equals 0.0f
        // as floats. The default differs in one bit: for negative zero, 0x80000000, it is
        // 0x80000001.
        auto got = std::bit_cast<std::uint32_t>(s.getFloat(key, std::bit_cast<float>(want ^ 1u)));
        if (got == want) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << std::hex << "float bits " << got << " != " << want;
    }
    const auto& want = std::get<std::string>(expected);
    // The default is one byte longer than the expected string, so it can't pass for it, even when
    // the expected string is empty.
    std::string got = s.getString(key, want + "?");
    if (got == want) return ::testing::AssertionSuccess();
    // Sizes are printed and not contents, as the values include NUL bytes, invalid UTF-8 and a
    // string of 200003 bytes.
    return ::testing::AssertionFailure()
           << "string of " << got.size() << " bytes != " << want.size() << " bytes";
}

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

TEST_F(PrefStoreTest, ValuesRoundTripExactlyInMemoryAndAcrossReopen) {
    struct Case {
        std::string key;
        Value value;
    };
    // The s suffix matters where a NUL is embedded: "a\0b\0"s has four bytes, while a plain
    // literal would be cut to "a". Without it the two keys that begin with "key\0" would both
    // become "key" and their cases would overwrite each other.
    const std::vector<Case> cases = {
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"int zero", 0},
        {"int minus one", -1},
        {"float negative zero", -0.0f},
        {"float zero", 0.0f},
        {"float max", FLT_MAX},
        {"float lowest", -FLT_MAX},
        {"float smallest normal", FLT_MIN},
        {"float smallest denormal", std::numeric_limits<float>::denorm_min()},
        {"float negative denormal", -std::numeric_limits<float>::denorm_min()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"float quiet nan", fromBits(0x7fc00000u)},
        {"float nan with payload", fromBits(0x7fc12345u)},
        {"float negative nan", fromBits(0xffc00001u)},
        {"float third", 1.0f / 3.0f},
        {"string empty", ""s},
        {"string utf8", "नमस्ते 🎯 Ünïcødé ✓"s},
        {"string with nul", "a\0b\0"s},
        {"string only nul", "\0"s},
        {"string invalid utf8", "\xff\xfe\xc3"s},
        {"string sql", "'); DROP TABLE prefs; --"s},
        {"string long", std::string(200000, 'x') + "end"},
        {"string json", R"({"name":"-","coins":2000.0})"s},
        {""s, "empty key"s},
        {"ключ 🔑"s, 7},
        {"key\0with nul"s, 8},
        {"key\0with nul2"s, 9},
        {"'; DELETE FROM prefs; --"s, 10},
    };
    ASSERT_TRUE(store().open(dir.path()));
    // Everything is written before anything is read, so two keys wrongly treated as one would show
    // as a wrong value for the earlier of them.
    for (const auto& c : cases) set(store(), c.key, c.value);
    for (const auto& c : cases) EXPECT_TRUE(readsBack(store(), c.key, c.value)) << c.key;

    reopen();
    for (const auto& c : cases) EXPECT_TRUE(readsBack(store(), c.key, c.value)) << c.key;
    // One row for each case proves that keys differing only after a NUL stay apart, and that the
    // SQL text in keys and values was stored and not executed.
    EXPECT_EQ(rows(), static_cast<long>(cases.size()));
}

TEST_F(PrefStoreTest, ReadingWithAnotherTypeGivesTheDefault) {
    struct Case {
        const char* name;
        Value written;
    };
    // All three hold a form of five, so a store that converted between types would return 5 where
    // the test expects the default.
    const Case cases[] = {{"int", 5}, {"float", 5.0f}, {"string", "5"s}};
    ASSERT_TRUE(store().open(dir.path()));
    for (const auto& c : cases) set(store(), c.name, c.written);

    // The first pass reads what the setters left in memory. The reopen at its end makes the second
    // pass read what was loaded from the file, so both paths must keep the type.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            bool isInt = std::holds_alternative<int>(c.written);
            bool isFloat = std::holds_alternative<float>(c.written);
            bool isString = std::holds_alternative<std::string>(c.written);
            EXPECT_EQ(store().getInt(c.name, -3), isInt ? 5 : -3);
            EXPECT_EQ(store().getFloat(c.name, -3.5f), isFloat ? 5.0f : -3.5f);
            EXPECT_EQ(store().getString(c.name, "dflt"), isString ? "5" : "dflt");
            // Presence doesn't depend on type: the key is there even when two of the three getters
            // above gave their defaults.
            EXPECT_TRUE(store().hasKey(c.name));
        }
        reopen();
    }
}

TEST_F(PrefStoreTest, WritingAnotherTypeReplacesTheValue) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("k", 3);
    store().setString("k", "three");
    // The old integer must be gone, not merely hidden behind the string, so the integer getter
    // falls back to its default.
    EXPECT_EQ(store().getInt("k", -1), -1);
    EXPECT_EQ(store().getString("k"), "three");
    reopen();
    EXPECT_EQ(store().getInt("k", -1), -1);
    EXPECT_EQ(store().getString("k"), "three");
    store().setFloat("k", 0.5f);
    reopen();
    EXPECT_EQ(store().getString("k", "none"), "none");
    EXPECT_EQ(store().getFloat("k"), 0.5f);
    // Three writes of three types leave one row: a change of type replaces the key's row and does
    // not add another.
    EXPECT_EQ(rows(), 1);
}

TEST_F(PrefStoreTest, MissingKeysAreNeverWrittenToHoldTheirDefault) {
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().getInt("totalPlayed", 0), 0);
    EXPECT_EQ(store().getFloat("PlayerCoin", 2000.0f), 2000.0f);
    EXPECT_EQ(store().getString("settings_sfx", "1"), "1");
    EXPECT_FALSE(store().hasKey("totalPlayed"));
    EXPECT_EQ(rows(), 0);
    reopen();
    EXPECT_FALSE(store().hasKey("PlayerCoin"));
    // The default differs from the 2000 used before the reopen. Had the first read stored its
    // default, this one would return 2000.
    EXPECT_EQ(store().getFloat("PlayerCoin", 1.0f), 1.0f);
    EXPECT_EQ(rows(), 0);

    store().setInt("totalPlayed", 1);
    EXPECT_EQ(rows(), 1);
}

TEST_F(PrefStoreTest, EverySetIsInTheFileWhenItReturns) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("levelOn", 4);
    store().setString("PlayerName", "Asha");
    // Read by a second connection while the store stays open: nothing waits for close().
    EXPECT_EQ(queryOne(dir.db(), "SELECT value FROM prefs WHERE key = 'levelOn'"), "4");
    EXPECT_EQ(queryOne(dir.db(), "SELECT value FROM prefs WHERE key = 'PlayerName'"), "Asha");
    // Write-ahead logging is recorded in the database file, so a second connection reports it too.
    // Tests below depend on it when they copy prefs.db-wal or take its size.
    EXPECT_EQ(queryOne(dir.db(), "PRAGMA journal_mode"), "wal");
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAllRemoveFromMemoryAndFile) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("a", 1);
    store().setFloat("b", 2.0f);
    store().setString("c", "3");
    store().deleteKey("a");
    // Deleting a key that does not exist must do no harm: the values checked afterwards, in memory
    // and in the file, are still those set above.
    store().deleteKey("never there");
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_EQ(store().getInt("a", 9), 9);
    EXPECT_TRUE(store().hasKey("b"));
    reopen();
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_TRUE(store().hasKey("b"));
    EXPECT_TRUE(store().hasKey("c"));
    EXPECT_EQ(rows(), 2);

    store().deleteAll();
    EXPECT_FALSE(store().hasKey("b"));
    EXPECT_FALSE(store().hasKey("c"));
    reopen();
    EXPECT_FALSE(store().hasKey("b"));
    EXPECT_EQ(rows(), 0);
    // Deleting all values must leave a store that can still be written, so a set after it has to
    // survive a reopen.
    store().setInt("a", 5);
    reopen();
    EXPECT_EQ(store().getInt("a"), 5);
}

TEST_F(PrefStoreTest, CloseEmptiesMemoryAndAnotherFolderHoldsOtherValues) {
    TempDir other;
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("x", 1);
    // Opened without closing first: moving to another folder must drop the first folder's values
    // from memory, or x would appear in a place where it was never set.
    ASSERT_TRUE(store().open(other.path()));
    EXPECT_FALSE(store().hasKey("x"));
    store().setInt("x", 2);
    store().close();
    EXPECT_FALSE(store().isOpen());
    EXPECT_FALSE(store().hasKey("x"));
    // Back in the first folder x is 1 again, so the 2 set meanwhile went to the other folder only.
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().getInt("x"), 1);
    EXPECT_EQ(store().filePath(), dir.db());
}

TEST_F(PrefStoreTest, ResetForTestsLeavesAnEmptyUnopenedStore) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("x", 1);
    PrefStore::resetForTests();
    EXPECT_EQ(&PrefStore::instance(), &store());
    EXPECT_FALSE(store().isOpen());
    EXPECT_FALSE(store().hasKey("x"));
    EXPECT_TRUE(store().filePath().empty());
}

TEST_F(PrefStoreTest, SetsBeforeOpenStayInMemoryAndAreLogged) {
    store().setInt("early", 3);
    EXPECT_EQ(store().getInt("early"), 3);
    EXPECT_NE(engine::log::recent().find("before the store was opened"), std::string::npos);
    ASSERT_TRUE(store().open(dir.path()));
    // Opening replaces the memory with what the file holds. A value set earlier is neither merged
    // nor written, which is why the warning is expected above.
    EXPECT_FALSE(store().hasKey("early"));
}

// Creates a real store holding `count` values, closed, in `dir`.
void makeStore(const TempDir& dir, int count) {
    PrefStore s;
    ASSERT_TRUE(s.open(dir.path()));
    for (int i = 0; i < count; ++i) s.setString("key" + std::to_string(i), std::string(40, 'v'));
    s.close();
    // SQLite folds the log into the database and deletes it when the last connection closes
    // cleanly. Callers that then garble or cut prefs.db rely on this, as otherwise a leftover log
    // could still supply the pages.
    ASSERT_FALSE(fs::exists(dir.path() / "prefs.db-wal"));
}

// The same seed gives the same bytes on every run, so a test can build the expected content again
// instead of keeping it.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

// Each case damages a fresh folder, then takes the same path: open succeeds with defaults, the bad
// file is found under its aside name, the log gives the reason, and the replacement store keeps a
// value across a second open.
TEST_F(PrefStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsFromDefaults) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        const char* reason;  // expected in the warning
        bool withLogFiles;   // the damage includes -wal and -shm files to move along
    };
    const Case cases[] = {
        {"zero-length file", [](const TempDir& d) { writeFile(d.db(), ""); }, "empty file", false},
        {"random bytes", [](const TempDir& d) { writeFile(d.db(), randomBytes(5000, 1)); },
         "not a database", false},
        {"random bytes with log files",
         [](const TempDir& d) {
             // Log files beside a bad database have to move with it; left in place, they would lie
             // next to the new database under the names SQLite uses for its own log.
             writeFile(d.db(), randomBytes(8192, 2));
             writeFile(d.path() / "prefs.db-wal", randomBytes(3000, 3));
             writeFile(d.path() / "prefs.db-shm", randomBytes(32768, 4));
         },
         "not a database", true},
        {"directory in its place",
         [](const TempDir& d) {
             // The folder is not empty, so the later check on inside.txt shows that it was moved
             // with its content and not removed or replaced.
             fs::create_directory(d.db());
             writeFile(d.db() / "inside.txt", "keep me");
         },
         "not a regular file", false},
        {"wrong schema",
         [](const TempDir& d) {
             // The table has the right name but other columns, so the name alone must not be
             // enough to accept a file.
             execSql(d.db(), "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);");
         },
         "not a preference store", false},
        {"another program's database",
         [](const TempDir& d) {
             // A sound SQLite file without the expected table. It is moved aside like a broken
             // one, so the store never adds its own table to another program's data.
             execSql(d.db(), "PRAGMA journal_mode=WAL; CREATE TABLE players(name TEXT);");
         },
         "not a preference store", false},
        {"our store with a newer schema",
         [](const TempDir& d) {
             makeStore(d, 3);
             // The rows are intact and readable here; the version number alone must make the store
             // refuse the file.
             execSql(d.db(), "PRAGMA user_version = 2;");
         },
         "schema version 2", false},
        {"our store with a garbled page",
         [](const TempDir& d) {
             makeStore(d, 300);
             std::string bytes = readFile(d.db());
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Bytes 4096 to 8191 are replaced and the first 4096, with SQLite's file header, stay
             // as they were. The file still passes as a database, and only the integrity check
             // finds the damage.
             bytes.replace(4096, 4096, randomBytes(4096, 5));
             writeFile(d.db(), bytes);
         },
         "integrity check failed", false},
        {"our store cut short",
         [](const TempDir& d) {
             makeStore(d, 1000);
             std::string bytes = readFile(d.db());
             // The header survives at the front but describes pages that are no longer there, so
             // this fails differently from a file of random bytes.
             writeFile(d.db(), bytes.substr(0, bytes.size() / 2));
         },
         "malformed", false},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        c.damage(d);
        // A failed assertion inside the damage function leaves only that function, so without this
        // check the case would run on with a file that was not damaged as intended.
        if (HasFatalFailure()) return;
        const bool wasFile = fs::is_regular_file(d.db());
        const std::string before = wasFile ? readFile(d.db()) : "";
        const std::string walBefore = readFile(d.path() / "prefs.db-wal");
        // Cleared after the damage is done, because makeStore opens a store itself. From here on
        // the log holds only what opening the damaged file says.
        engine::log::clearRecent();

        PrefStore s;
        ASSERT_TRUE(s.open(d.path()));
        EXPECT_TRUE(s.isOpen());
        EXPECT_FALSE(s.hasKey("key0"));
        EXPECT_EQ(s.getInt("levelOn", 11), 11);
        EXPECT_EQ(s.getString("key1", "dflt"), "dflt");

        // The bad file is kept, byte for byte, under its aside name.
        auto asides = entriesStartingWith(d.path(), "prefs.db.damaged-");
        std::vector<fs::path> mains;
        // The search by prefix also returns moved log files, whose names end in -wal or -shm.
        // Without them exactly one entry must remain, the database itself.
        for (const auto& a : asides) {
            std::string n = a.filename().string();
            if (!n.ends_with("-wal") && !n.ends_with("-shm")) mains.push_back(a);
        }
        ASSERT_EQ(mains.size(), 1u);
        const fs::path aside = mains[0];
        if (wasFile) {
            EXPECT_EQ(readFile(aside), before);
        } else {
            EXPECT_EQ(readFile(aside / "inside.txt"), "keep me");
        }
        if (c.withLogFiles) {
            EXPECT_EQ(readFile(aside.string() + "-wal"), walBefore);
            EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
        }

        std::string logged = engine::log::recent();
        EXPECT_NE(logged.find("damaged"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
        EXPECT_NE(logged.find(aside.filename().string()), std::string::npos) << logged;

        // The new store works and keeps what is set.
        s.setInt("after", 7);
        s.close();
        engine::log::clearRecent();
        ASSERT_TRUE(s.open(d.path()));
        EXPECT_EQ(s.getInt("after"), 7);
        EXPECT_EQ(engine::log::recent().find("damaged"), std::string::npos);
        // The second open must be quiet and add no copies: the replacement is a good store, so the
        // damage is dealt with once and not at every start.
        EXPECT_EQ(entriesStartingWith(d.path(), "prefs.db.damaged-").size(), asides.size());
        s.close();
        EXPECT_EQ(queryOne(d.db(), "PRAGMA integrity_check"), "ok");
    }
}

TEST_F(PrefStoreTest, ValuesThatDoNotHoldTheirTypeAreSkippedAndTheRestLoads) {
    makeStore(dir, 0);
    // The middle column gives the type: 1 for an integer, 2 for a float kept as its bit pattern, 3
    // for a string. 3000000000 is above INT_MAX, 2147483647, and 5000000000 does not fit in 32
    // bits at all, so neither may be cut down to fit.
    execSql(dir.db(),
            "INSERT INTO prefs VALUES('good', 1, 5);"
            "INSERT INTO prefs VALUES('int as text', 1, 'abc');"
            "INSERT INTO prefs VALUES('int too big', 1, 3000000000);"
            "INSERT INTO prefs VALUES('float bits too big', 2, 5000000000);"
            "INSERT INTO prefs VALUES('string as number', 3, 42);");
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().getInt("good"), 5);
    for (const char* key :
         {"int as text", "int too big", "float bits too big", "string as number"}) {
        EXPECT_FALSE(store().hasKey(key)) << key;
    }
    EXPECT_NE(engine::log::recent().find("ignored 4 unreadable values"), std::string::npos);
    // A skipped row must not block its key: the new value has to take the place of the unreadable
    // one and load at the next start.
    store().setString("string as number", "42");
    reopen();
    EXPECT_EQ(store().getString("string as number"), "42");
}

// Found by the preference values fuzzer: another writer's row for the same key bytes as a BLOB
// sat beside the store's own text row and shadowed it at the next start, so a value
// set and acknowledged came back as the foreign one.
TEST_F(PrefStoreTest, KeysThatAreNotTextAreSkippedSoTheyNeverShadowAWrite) {
    makeStore(dir, 0);
    // SQLite holds a text and a BLOB with the same bytes to be different values, so both coins
    // rows can exist side by side. The text row, inserted first, is the one the store must load.
    execSql(dir.db(),
            "INSERT INTO prefs VALUES('coins', 1, 5);"
            "INSERT INTO prefs VALUES(CAST('coins' AS BLOB), 3, 'foreign');"
            "INSERT INTO prefs VALUES(X'', 3, 'empty blob');");
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().typeOf("coins"), PrefStore::Type::Int);
    EXPECT_EQ(store().getInt("coins"), 5);
    EXPECT_FALSE(store().hasKey(""));
    EXPECT_NE(engine::log::recent().find("ignored 2 unreadable values"), std::string::npos)
        << engine::log::recent();
    store().setInt("coins", 16777216);
    // The empty text key differs from the empty BLOB inserted above, so this value needs a row of
    // its own and must be the one found after the reopen.
    store().setInt("", 2);
    reopen();
    EXPECT_EQ(store().getInt("coins"), 16777216);
    EXPECT_EQ(store().getInt(""), 2);
}

TEST_F(PrefStoreTest, RepeatedDamageKeepsEveryAsideCopy) {
    for (unsigned round = 0; round < 3; ++round) {
        // Overwrites the good database that the previous round's open created. The three rounds
        // follow each other quickly, so the aside names must differ even then, or a later copy
        // would replace an earlier one.
        writeFile(dir.db(), randomBytes(4096, 10 + round));
        ASSERT_TRUE(store().open(dir.path()));
        store().close();
    }
    auto asides = entriesStartingWith(dir.path(), "prefs.db.damaged-");
    ASSERT_EQ(asides.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& a : asides) contents.push_back(readFile(a));
    // Matched by content, not by position, so the order in which the copies are listed does not
    // matter.
    for (unsigned round = 0; round < 3; ++round) {
        EXPECT_NE(std::find(contents.begin(), contents.end(), randomBytes(4096, 10 + round)),
                  contents.end());
    }
}

TEST_F(PrefStoreTest, LeftoverLogFilesWithoutTheirDatabaseAreMovedAsideNotReplayed) {
    // A live log with committed values, copied while its store is open.
    TempDir old;
    // Stays open to the end of the test: a clean close would fold the log into the database and
    // delete it, leaving nothing to copy.
    PrefStore writer;
    ASSERT_TRUE(writer.open(old.path()));
    for (int i = 0; i < 20; ++i) writer.setInt("old" + std::to_string(i), i);
    const std::string wal = readFile(old.path() / "prefs.db-wal");
    ASSERT_FALSE(wal.empty());
    // The folder now has both log files but no prefs.db. If the log were applied to the newly made
    // database, old3 would appear with the value 3.
    writeFile(dir.path() / "prefs.db-wal", wal);
    writeFile(dir.path() / "prefs.db-shm", readFile(old.path() / "prefs.db-shm"));

    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_FALSE(store().hasKey("old3"));
    auto asides = entriesStartingWith(dir.path(), "prefs.db.damaged-");
    ASSERT_EQ(asides.size(), 2u);
    // Index 1 expects the names in order, with the copy ending in -shm before the one ending in
    // -wal; the next check confirms which one was taken.
    EXPECT_EQ(readFile(asides[1]), wal);
    EXPECT_TRUE(asides[1].string().ends_with("-wal"));
    EXPECT_NE(engine::log::recent().find("without it"), std::string::npos);
    store().setInt("new", 1);
    reopen();
    EXPECT_EQ(store().getInt("new"), 1);
    EXPECT_FALSE(store().hasKey("old3"));
}

TEST_F(PrefStoreTest, DataFolderThatCannotExistKeepsValuesInMemory) {
    // A regular file where a parent folder should be: nothing can be created, even for root.
    writeFile(dir.path() / "blocker", "x");
    const fs::path unusable = dir.path() / "blocker" / "data";

    EXPECT_FALSE(store().open(unusable));
    EXPECT_FALSE(store().isOpen());
    EXPECT_NE(engine::log::recent().find("memory only"), std::string::npos);
    EXPECT_EQ(store().getInt("levelOn", 2), 2);
    // Sets and deletes must keep working without any file, so the game can run on with values that
    // last only until the program ends.
    store().setInt("levelOn", 5);
    store().setString("PlayerName", "Ravi");
    store().deleteKey("PlayerName");
    EXPECT_EQ(store().getInt("levelOn"), 5);
    EXPECT_FALSE(store().hasKey("PlayerName"));
    EXPECT_EQ(readFile(dir.path() / "blocker"), "x");
}

TEST_F(PrefStoreTest, ReadOnlyDataFolderKeepsItsValuesReadableAndWorksInMemory) {
    makeStore(dir, 2);
    {
        PrefStore s;
        ASSERT_TRUE(s.open(dir.path()));
        s.setInt("levelOn", 6);
    }
    // The folder can still be listed and entered, but no file can be created in it, which SQLite
    // needs to do for its log files.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    std::ofstream probe(dir.path() / "probe");
    // Permission bits do not hold back root, so an actual attempt to create a file decides whether
    // the test means anything for this user.
    if (probe) {
        GTEST_SKIP() << "this user can write into a read-only folder (running as root)";
    }

    EXPECT_FALSE(store().open(dir.path()));
    EXPECT_NE(engine::log::recent().find("memory only"), std::string::npos);
    // Although open returned false, the value saved earlier is read: falling back to memory starts
    // from the file's content when that can still be read.
    EXPECT_EQ(store().getInt("levelOn"), 6);
    store().setInt("levelOn", 7);
    EXPECT_EQ(store().getInt("levelOn"), 7);
    // A folder that cannot be written is no sign of damage, so the database must stay under its
    // own name.
    EXPECT_TRUE(entriesStartingWith(dir.path(), "prefs.db.damaged-").empty());
}

TEST_F(PrefStoreTest, FailingWritesAreLoggedAndMemoryStillUpdates) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("before", 1);
    const auto walSize = fs::file_size(dir.path() / "prefs.db-wal");
    {
        // The limit is the log's present size, so a change that has to append to the log fails as
        // on a full disk. It ends with the block, and writes succeed again.
        FileSizeLimit full(walSize);
        store().setString("big", std::string(100000, 'z'));
        store().setInt("levelOn", 3);
        store().deleteKey("before");
    }
    std::string logged = engine::log::recent();
    EXPECT_NE(logged.find("could not store \"big\""), std::string::npos) << logged;
    EXPECT_EQ(store().getString("big").size(), 100000u);
    EXPECT_EQ(store().getInt("levelOn"), 3);
    EXPECT_FALSE(store().hasKey("before"));

    store().setInt("later", 4);
    // The three are the two sets and the delete inside the block. The first write that succeeds
    // afterwards reports them.
    EXPECT_NE(engine::log::recent().find("works again after 3 failed writes"), std::string::npos)
        << engine::log::recent();
    reopen();
    EXPECT_EQ(store().getInt("later"), 4);
    EXPECT_FALSE(store().hasKey("big"));
    // The delete changed memory but failed in the file, so the old value is back after a reopen.
    // In the same way big, which memory did hold, is gone.
    EXPECT_EQ(store().getInt("before"), 1);
    store().close();
    EXPECT_EQ(queryOne(dir.db(), "PRAGMA integrity_check"), "ok");
}

// A full disk at the commit of values written together: none of them is in the file, and the store
// says it is not saved, as it does after a failed single set.
TEST_F(PrefStoreTest, ValuesWrittenTogetherThatFailAtCommitAreNotCountedAsSaved) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setFloat("PlayerCoin", 2000.0f);
    ASSERT_TRUE(store().durable());
    int commits = 0;
    PrefStore::setCommitListener([&] { ++commits; });
    // The listener belongs to the class and refers to a local variable. Clearing it in a
    // destructor covers an early return from a failed assertion too, and as this object is
    // declared after commits, it is destroyed first.
    struct Unhook {
        ~Unhook() { PrefStore::setCommitListener({}); }
    } unhook;
    {
        FileSizeLimit full(fs::file_size(dir.path() / "prefs.db-wal"));
        store().writeTogether([&] {
            store().setFloat("PlayerCoin", 1500.0f);
            store().setInt("ItemStriker_5", 200);
            store().setString("big", std::string(100000, 'z'));
        });
    }
    EXPECT_FALSE(store().durable());
    EXPECT_EQ(commits, 0) << "nothing was committed";
    EXPECT_NE(engine::log::recent().find("could not store a set of values written together"),
              std::string::npos)
        << engine::log::recent();
    EXPECT_EQ(store().getInt("ItemStriker_5"), 200) << "memory keeps the values for this run";
    // Asked through a second connection: no row other than the coin row may exist, although memory
    // already shows the striker value.
    EXPECT_EQ(queryOne(dir.db(), "SELECT count(*) FROM prefs WHERE key <> 'PlayerCoin'"), "0");

    // The next change that reaches the file says so again, and takes nothing of the failed one.
    store().setInt("later", 1);
    EXPECT_TRUE(store().durable());
    // One commit in all, for this write; the failed batch must neither have been counted nor be
    // carried along now.
    EXPECT_EQ(commits, 1);
    reopen();
    // The value from before the batch: 1500 was seen in memory only and ends with the reopen.
    EXPECT_EQ(store().getFloat("PlayerCoin"), 2000.0f);
    EXPECT_FALSE(store().hasKey("ItemStriker_5"));
    EXPECT_FALSE(store().hasKey("big"));
    EXPECT_EQ(store().getInt("later"), 1);
}

// A write inside values written together that fails on its own (a large batch spills SQLite's
// page cache to the log mid-way, and the disk is full just then): SQLite may already have ended the
// transaction, so a later write of the batch would commit alone. None of them reaches the file.
TEST_F(PrefStoreTest, AWriteThatFailsInsideValuesWrittenTogetherLeavesNoneOfThemInTheFile) {
    ASSERT_TRUE(store().open(dir.path()));
    store().setInt("levelOn", 4);
    const auto walSize = fs::file_size(dir.path() / "prefs.db-wal");
    store().writeTogether([&] {
        // Set before the disk is full, so this write succeeds inside the batch and must still be
        // undone when a later one fails.
        store().setInt("levelOn", 5);
        {
            FileSizeLimit full(walSize);
            // Six strings of 1048576 bytes each, 6 MiB together, so that pages have to go to the
            // log while the batch is still running and not only at its commit.
            for (int i = 0; i < 6; ++i)
                store().setString("big" + std::to_string(i), std::string(1 << 20, 'z'));
        }
        // The limit is gone by now, so this write could succeed by itself. The batch has already
        // failed, so it may reach memory but not the file.
        store().setInt("stars5", 3);
    });
    EXPECT_FALSE(store().durable());
    EXPECT_EQ(store().getInt("stars5"), 3) << "memory keeps the values for this run";
    store().close();
    // All rows are joined into one text, so the comparison proves two things at once: levelOn has
    // its old value and no other key exists.
    EXPECT_EQ(queryOne(dir.db(), "SELECT group_concat(key || '=' || value) FROM prefs"),
              "levelOn=4");
    EXPECT_EQ(queryOne(dir.db(), "PRAGMA integrity_check"), "ok");
}

// The listener is told of a change only once it is committed to the file: at that moment another
// connection already reads it. Failed writes and a store kept in memory tell it nothing.
TEST_F(PrefStoreTest, CommitListenerHearsEachCommitAfterItReachedTheFile) {
    std::vector<std::string> heard;  // the file's view of "levelOn" at each call
    PrefStore::setCommitListener([&] {
        // Runs inside the listener on a separate connection, which sees committed data only; a
        // call made too early would record the old value. With no such row max gives NULL, which
        // is recorded as a dash.
        heard.push_back(queryOne(dir.db(),
                                 "SELECT coalesce(max(value), '-') FROM prefs WHERE "
                                 "key = 'levelOn'"));
    });
    struct Unhook {
        ~Unhook() { PrefStore::setCommitListener({}); }
    } unhook;

    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(heard, (std::vector<std::string>{"-"})) << "opening made the file";
    store().setInt("levelOn", 4);
    EXPECT_EQ(heard.back(), "4");
    store().writeTogether([&] {
        store().setInt("levelOn", 5);
        // The inner batch must not commit on its own. The single call comes when the outer one
        // ends, so 6 is heard and the passing 5 is not.
        store().writeTogether([&] { store().setInt("levelOn", 6); });
        store().setString("PlayerName", "Asha");
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"-", "4", "6"})) << "one commit for the batch";
    store().deleteKey("levelOn");
    // A delete is a commit as well: the listener hears it as the fourth call and finds the row
    // already gone.
    EXPECT_EQ(heard.back(), "-");
    EXPECT_EQ(heard.size(), 4u);

    const auto walSize = fs::file_size(dir.path() / "prefs.db-wal");
    {
        FileSizeLimit full(walSize);
        store().setString("big", std::string(100000, 'z'));
    }
    EXPECT_EQ(heard.size(), 4u) << "a write that failed is not a commit";

    store().close();
    writeFile(dir.path() / "blocker", "x");
    // The parent of this path is a regular file, so the folder cannot be made and the store falls
    // back to memory, where the next set has no commit to announce.
    EXPECT_FALSE(store().open(dir.path() / "blocker" / "data"));
    store().setInt("levelOn", 7);
    EXPECT_EQ(heard.size(), 4u) << "a store in memory commits nothing";
}

}  // namespace
