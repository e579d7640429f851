/*
 * Runs LevelManager against scratch folders: tests write layout text, let it load into the shared
 * black and white tables and check which levels may start, then check how progress and stars go
 * through the preference store and in what order a launch calls its host. Loaded layouts stay in
 * static state, so a test that loads a second file has to call resetForTests() first, or it still
 * sees the first one. Warnings are checked by counting text in the recent log, which has to be
 * cleared before the load under test.
 */
#include "game/levels/level_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/storage/pref_store.h"
#include "game/player/cross_scene.h"
#include "levels_test_util.h"

namespace {

using levels_test::TempDir;
using levels_test::writeFile;
using quorvel::LevelManager;

// Points the resource lookup at a scratch folder for one test.
class LayoutResourceTest : public ::testing::Test {
  protected:
    // The old roots are read before they are replaced, since TearDown needs them. Clearing the log
    // last leaves only the test's own messages to count.
    void SetUp() override {
        savedRoots_ = engine::resources::roots();
        engine::resources::setRoots({dir_.path()});
        quorvel::CrossScene::reset();
        engine::log::clearRecent();
    }
    // Resource roots are shared by the whole process; without this a later test would look for its
    // resources in this test's scratch folder.
    void TearDown() override {
        engine::resources::setRoots(savedRoots_);
        quorvel::CrossScene::reset();
    }
    // The name is used as given, with or without an extension. Writing the same name again
    // replaces the text.
    void writeLayouts(const std::string& fileName, const std::string& text) {
        writeFile(dir_.path() / "layouts" / fileName, text);
    }

    TempDir dir_;
    std::vector<std::filesystem::path> savedRoots_;
};

// The text holds four lines, one of them blank, so it gives three layouts: one black puck, then
// one black and one white puck, then a queen alone.
TEST_F(LayoutResourceTest, LoadsTheResourceWithOrWithoutItsExtension) {
    for (const char* name : {"D11AUG2019_CARROM.txt", "D11AUG2019_CARROM"}) {
        SCOPED_TRACE(name);
        // With the first pass's .txt file still there, the second pass could load that one and
        // prove nothing about the name without an extension.
        std::filesystem::remove_all(dir_.path() / "layouts");
        writeLayouts(name, "0:3.6:0:1\r\n\r\n1.5:3.6:-1.2:1,0.5:3.6:1:0\r\n0:3.6:0:2\r\n");
        // Layouts are read once per run, so without the reset the second pass would check the
        // tables of the first.
        LevelManager::resetForTests();
        LevelManager::loadLayouts();
        ASSERT_EQ(LevelManager::layoutCount(), 3);
        ASSERT_EQ(LevelManager::whiteCoins().size(), 3u);
        ASSERT_EQ(LevelManager::blackCoins()[1].size(), 1u);
        EXPECT_EQ(LevelManager::blackCoins()[1][0].x, 1.5f);
        EXPECT_EQ(LevelManager::blackCoins()[1][0].y, -1.2f);
        EXPECT_EQ(LevelManager::whiteCoins()[1][0].y, 1.0f);
        EXPECT_TRUE(LevelManager::blackCoins()[2].empty());
        // Level 1 has a layout; layout 0 is no level, level 2 (a queen alone) has no puck to pot
        // and level 3 has no layout.
        EXPECT_FALSE(LevelManager::hasLayoutForLevel(0));
        EXPECT_TRUE(LevelManager::hasLayoutForLevel(1));
        EXPECT_FALSE(LevelManager::hasLayoutForLevel(2));
        EXPECT_FALSE(LevelManager::hasLayoutForLevel(3));
        // Layout 0 is not a level, so three layouts make two levels. Level 2 is counted although
        // it cannot be played: the count follows the numbering, not what is playable.
        EXPECT_EQ(LevelManager::levelCount(), 2);
    }
}

// The file grows from two layouts to three between the calls. A count that stays at 2 shows that
// the second call kept the tables instead of reading the file again.
TEST_F(LayoutResourceTest, LoadsOncePerRun) {
    writeLayouts("D11AUG2019_CARROM.txt", "0:3.6:0:1\n1:3.6:1:1\n");
    LevelManager::loadLayouts();
    writeLayouts("D11AUG2019_CARROM.txt", "0:3.6:0:1\n1:3.6:1:1\n2:3.6:2:1\n");
    LevelManager::loadLayouts();
    EXPECT_EQ(LevelManager::layoutCount(), 2);
}

TEST_F(LayoutResourceTest, MissingEmptyOrBinaryResourceLeavesNoLevels) {
    struct Case {
        const char* what;
        bool write;
        // A std::string and not a char pointer, because the binary case holds zero bytes: it is
        // built with its length of 10, where a C string would end at the first zero.
        std::string text;
        const char* warning;
    };
    // Each kind of bad resource has its own warning, so the log tells a file that was not found
    // from one that was found but held nothing usable.
    const Case cases[] = {
        {"missing", false, "", "'layouts/D11AUG2019_CARROM' is missing"},
        {"empty", true, "", "'layouts/D11AUG2019_CARROM' is empty"},
        {"blank", true, "\r\n\r\n", "is empty"},
        {"binary", true, std::string("\x89PNG\r\n\x1a\n\0\0", 10), "is not layout text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_.path() / "layouts");
        if (c.write) writeLayouts("D11AUG2019_CARROM.txt", c.text);
        LevelManager::resetForTests();
        engine::log::clearRecent();
        LevelManager::loadLayouts();
        // A failed load still counts as loaded. layoutsLoaded() therefore says nothing about
        // whether a level can be played; hasLayoutForLevel() does.
        EXPECT_TRUE(LevelManager::layoutsLoaded());
        EXPECT_EQ(LevelManager::layoutCount(), 0);
        EXPECT_TRUE(LevelManager::whiteCoins().empty());
        EXPECT_FALSE(LevelManager::hasLayoutForLevel(1));
        EXPECT_EQ(levels_test::countOf(engine::log::recent(), c.warning), 1)
            << engine::log::recent();
    }
}

// The game lays out only what the level tool would ship: a layout with a puck off the board, in
// the rim, on a pocket, on a baseline or on another puck, or a malformed entry, keeps its number
// but has no puck to pot, so its level never starts; the log names the text line.
TEST_F(LayoutResourceTest, LayoutsWithBadPlacesAreSkippedNamingTheirLine) {
    struct Case {
        const char* what;
        const char* layout;
        const char* reason;
    };
    // Each layout breaks one rule, and its reason is a fragment of the expected warning. The
    // overlap case puts a black puck at x 0 and a white one at x 0.1, so the rule holds across
    // colours too.
    const Case cases[] = {
        {"off the board", "100.0:3.6:-100.0:1", "too close to a rim"},
        {"inside the rim", "2.8:3.6:0:0", "too close to a rim"},
        {"on a pocket", "2.5:3.6:2.5:1", "in a pocket mouth"},
        {"on a baseline", "0:3.6:-2.17:1", "in a striker's baseline zone"},
        {"on another puck", "0:3.6:0:1,0.1:3.6:0:0", "overlap"},
        {"ten of a colour",
         "-1:3.6:-1:1,-0.5:3.6:-1:1,0:3.6:-1:1,0.5:3.6:-1:1,1:3.6:-1:1,-1:3.6:1:1,-0.5:3.6:1:1,"
         "0:3.6:1:1,0.5:3.6:1:1,1:3.6:1:1",
         "10 black pucks"},
        {"only garbage", "garbage,more garbage",
         "entry 1 'garbage' is malformed (1 field, not 4), and 1 more malformed entry"},
        // Not a one-puck level made of what was left of a damaged line.
        {"a good puck beside garbage", "0:3.6:0:1,garbage,1:3.6:0",
         "entry 2 'garbage' is malformed"},
        {"a queen alone", "0:3.6:0:2", "no black or white puck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Line 3 of the file (a blank line before it) is layout 2, between two good layouts.
        writeLayouts("D11AUG2019_CARROM.txt",
                     std::string("0:3.6:0:1\n1:3.6:1:1\n\n") + c.layout + "\n-1:3.6:1:0\n");
        LevelManager::resetForTests();
        engine::log::clearRecent();
        LevelManager::loadLayouts();
        // Five text lines with one blank make layouts 0 to 3. If the refused layout were dropped
        // instead of emptied, layout 3 would move to 2 and a player would get another level under
        // that number.
        ASSERT_EQ(LevelManager::layoutCount(), 4) << "a skipped layout keeps its number";
        EXPECT_TRUE(LevelManager::blackCoins()[2].empty());
        EXPECT_TRUE(LevelManager::whiteCoins()[2].empty());
        EXPECT_FALSE(LevelManager::hasLayoutForLevel(2));
        EXPECT_TRUE(LevelManager::hasLayoutForLevel(1));
        EXPECT_TRUE(LevelManager::hasLayoutForLevel(3));
        EXPECT_EQ(LevelManager::whiteCoins()[3].size(), 1u);
        const std::string log = engine::log::recent();
        EXPECT_EQ(
            levels_test::countOf(log, "line 4 (layout 2) refused, its level cannot be played: "), 1)
            << log;
        EXPECT_EQ(levels_test::countOf(log, c.reason), 1) << log;
    }
}

// A file that parses but holds nothing playable (garbage text, every layout refused) is as good as
// no file: no level can start.
TEST_F(LayoutResourceTest, AFileWithoutAPlayableLayoutHasNoLevels) {
    writeLayouts("D11AUG2019_CARROM.txt", "garbage\nmore garbage\n100.0:3.6:-100.0:1\n");
    engine::log::clearRecent();
    LevelManager::loadLayouts();
    // All three lines are refused yet keep their numbers, so the level count is still 3 - 1 = 2.
    EXPECT_EQ(LevelManager::levelCount(), 2);
    // Covers layout 0, which is no level, the refused levels 1 and 2, and level 3 past the end of
    // the tables.
    for (int level = 0; level <= 3; ++level) EXPECT_FALSE(LevelManager::hasLayoutForLevel(level));
    EXPECT_EQ(levels_test::countOf(engine::log::recent(), "has no playable layout"), 1)
        << engine::log::recent();
}

// Gives each test an empty preference store in its own folder, so no progress or stars carry over
// from another test.
class LevelProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quorvel::CrossScene::reset();
        ASSERT_TRUE(quorvel::crossScene().prefs().open(dir_.path()));
    }
    void TearDown() override { quorvel::CrossScene::reset(); }
    // Closes the store and opens it again on the same folder, so that what is read afterwards was
    // really saved and not just held in memory.
    void reopen() {
        quorvel::crossScene().prefs().close();
        ASSERT_TRUE(quorvel::crossScene().prefs().open(dir_.path()));
    }
    TempDir dir_;
};

// The stored number counts beaten levels from 0 and the player sees the next one to play, one
// higher: 0 is shown as level 1, and 2 as level 3.
TEST_F(LevelProgressTest, FreshInstallStartsAtLevelOneAndCountsUp) {
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 0);
    EXPECT_EQ(LevelManager::getCurrentLevelOnUI(), 1);
    EXPECT_FALSE(quorvel::crossScene().prefs().hasKey("levelOn"))
        << "reading never writes the default";
    LevelManager::incrementCurrentLevelOn();
    LevelManager::incrementCurrentLevelOn();
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 2);
    EXPECT_EQ(LevelManager::getCurrentLevelOnUI(), 3);
    reopen();
    // A missing key would give the default of -1, so a 2 can only come from the store.
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("levelOn", -1), 2) << "the stored key and type";
    EXPECT_EQ(LevelManager::getCurrentLevelOnUI(), 3);
}

TEST_F(LevelProgressTest, SetCurrentLevelOnStoresTheValueAndIncrementReadsTheStore) {
    LevelManager::setCurrentLevelOn(41);
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("levelOn"), 41);
    // Another writer of the same key (the match, the automation driver) is seen at once.
    quorvel::crossScene().prefs().setInt("levelOn", 7);
    // A copy remembered from the 41 set above would give 42 here; 8 shows that the increment
    // starts from the stored 7.
    LevelManager::incrementCurrentLevelOn();
    EXPECT_EQ(LevelManager::getCurrentLevelOn(), 8);
}

TEST_F(LevelProgressTest, BestStarsAreKept) {
    struct Case {
        int stored;  // -1: nothing stored
        int earned;
        int expected;
    };
    // Covers an earned count below, equal to and above the stored one, and a first result with
    // nothing stored.
    const Case cases[] = {{3, 2, 3}, {1, 2, 2}, {-1, 2, 2}, {2, 2, 2}, {-1, 1, 1}, {1, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << ", earned " << c.earned);
        // The cases share one store. Left in place, the 2 stars of the fourth case would beat the
        // 1 earned in the fifth, which expects 1.
        quorvel::crossScene().prefs().deleteAll();
        if (c.stored >= 0) quorvel::crossScene().prefs().setInt("stars_4", c.stored);
        LevelManager::setStarsForLevel(4, c.earned);
        EXPECT_EQ(LevelManager::getStarsForLevel(4), c.expected);
        EXPECT_EQ(quorvel::crossScene().prefs().getInt("stars_4", -1), c.expected)
            << "level 5 uses stars_4";
        // The neighbours on both sides stay at 0, which would catch a key built from a level
        // number that is one off.
        EXPECT_EQ(LevelManager::getStarsForLevel(3), 0);
        EXPECT_EQ(LevelManager::getStarsForLevel(5), 0);
    }
}

// Uses indices of one, two and three digits and reads the keys by their literal names after a
// reopen: a change in how the keys are built would lose the stars players already have.
TEST_F(LevelProgressTest, StarKeysAreDecimalWithoutLeadingZeros) {
    LevelManager::setStarsForLevel(0, 1);
    LevelManager::setStarsForLevel(10, 3);
    LevelManager::setStarsForLevel(107, 2);
    reopen();
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("stars_0"), 1);
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("stars_10"), 3);
    EXPECT_EQ(quorvel::crossScene().prefs().getInt("stars_107"), 2);
    EXPECT_EQ(LevelManager::getStarsForLevel(1), 0);
}

// A result of 0 stars leaves the key absent instead of storing a 0.
TEST_F(LevelProgressTest, NoStarsWritesNothing) {
    LevelManager::setStarsForLevel(2, 0);
    EXPECT_FALSE(quorvel::crossScene().prefs().hasKey("stars_2"));
}

// A host that records what the launch did, in order.
class RecordingHost : public quorvel::LevelLaunchHost {
  public:
    // The level chosen but not yet confirmed; a launch or a close sets it to -1, meaning no
    // choice.
    int temp = 0;
    // Starts at 0, which is no level, so a 0 after the call shows that no level was selected.
    int level = 0;
    bool challenge = false;
    std::vector<std::string> calls;

    int selectedLevelTemp() const override { return temp; }
    // Not added to the calls, so tests check the value of temp itself and the call lists stay free
    // of it.
    void setSelectedLevelTemp(int l) override { temp = l; }
    void setSelectedLevel(int l) override {
        level = l;
        calls.push_back("selectedLevel=" + std::to_string(l));
    }
    void setChallengeMode() override {
        challenge = true;
        calls.push_back("challenge");
    }
    void hideTargetPreview() override { calls.push_back("hidePreview"); }
    void StartChallengeMatch() override { calls.push_back("start"); }
    void hideHomeViews() override { calls.push_back("hideHome"); }
    void playLevelStartClip() override { calls.push_back("sound"); }
};

// Four layouts of one puck each make levels 1 to 3 playable and level 4 the first one without a
// layout. Nothing is loaded here; the launch has to do that itself.
class LevelLaunchTest : public LayoutResourceTest {
  protected:
    void SetUp() override {
        LayoutResourceTest::SetUp();
        writeLayouts("D11AUG2019_CARROM.txt", "0:3.6:0:1\n1:3.6:1:1\n2:3.6:2:0\n-1.5:3.6:1.5:1\n");
    }
};

TEST_F(LevelLaunchTest, ReadyActionLaunchesTheChosenLevel) {
    RecordingHost host;
    host.temp = 3;
    EXPECT_TRUE(LevelManager::whichTargetReadyAction(host));
    EXPECT_EQ(host.level, 3);
    EXPECT_EQ(host.temp, -1);
    EXPECT_TRUE(host.challenge);
    // The order matters: level and challenge mode are set before the match starts, so the match
    // cannot begin with the values of an earlier one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hidePreview", "selectedLevel=3", "challenge",
                                                    "start", "hideHome", "sound"}));
    EXPECT_TRUE(LevelManager::layoutsLoaded()) << "a launch makes sure the layouts are there";
}

TEST_F(LevelLaunchTest, QuickLaunchPastTheLastLayoutDoesNotStartAMatch) {
    // 0 is no level, 4 is the first number past layouts 0 to 3, 5 lies further out and -1 is what
    // remains when nothing was chosen.
    for (const int level : {0, 4, 5, -1}) {
        SCOPED_TRACE(level);
        RecordingHost host;
        host.temp = level;
        engine::log::clearRecent();
        EXPECT_FALSE(LevelManager::whichTargetReadyAction(host));
        // A refused launch still closes the preview and forgets the choice, but the home views are
        // not hidden, so the player is not left on an empty screen.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"hidePreview"}));
        EXPECT_EQ(host.temp, -1);
        EXPECT_FALSE(host.challenge);
        EXPECT_EQ(levels_test::countOf(engine::log::recent(), "has no layout"), 1);
    }
}

TEST_F(LevelLaunchTest, TutorialLevelIsLevelOneWhateverTheProgress) {
    // Progress 2 would mean level 3, and so does the pending choice; a launch that followed either
    // one would not give level 1.
    quorvel::crossScene().prefs().setInt("levelOn", 2);
    RecordingHost host;
    host.temp = 3;
    EXPECT_TRUE(LevelManager::launchTutorialLevel(host));
    EXPECT_EQ(host.level, 1);
    EXPECT_TRUE(host.challenge);
    EXPECT_EQ(host.temp, -1);
}

// Closing does the first part of a launch only: the preview goes and the choice is cleared, while
// no level is selected and no match starts.
TEST_F(LevelLaunchTest, CloseActionForgetsTheChoice) {
    RecordingHost host;
    host.temp = 2;
    LevelManager::whichTargetCloseAction(host);
    EXPECT_EQ(host.temp, -1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hidePreview"}));
    EXPECT_EQ(host.level, 0);
}

}  // namespace
