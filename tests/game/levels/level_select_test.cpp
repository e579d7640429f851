// The level select as a player sees it: pages of twelve cards, locks and stars, the page texts,
// the arrows, and the target preview of a tapped card.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::Constants;
using quorvel::LevelManager;
using quorvel::LocalStorage;

// Drives the real home screen by node names. In these tests a slot is a card's place on the page,
// from 1 to 12, and not its level: level 13 is slot 1 of page 2.
class LevelSelect : public menus_test::MenusFixture {
  protected:
    void TearDown() override {
        // Empty unless useLayouts() ran; a test on the real layouts has changed no roots and has
        // nothing to put back.
        if (!savedRoots_.empty()) engine::resources::setRoots(savedRoots_);
        MenusFixture::TearDown();
    }
    // The game reads a layout file of the first `count` real layouts.
    void useLayouts(int count) {
        savedRoots_ = engine::resources::roots();
        const auto real = engine::resources::loadText(Constants::LAYOUT_RESOURCE);
        ASSERT_TRUE(real);
        const auto folder = dataDir() / "res";
        std::filesystem::create_directories(folder / "layouts");
        std::ofstream out(folder / "layouts" / "D11AUG2019_CARROM.txt");
        std::size_t at = 0;
        for (int i = 0; i < count; ++i) {
            // Copies one text line per turn and moves past its line feed. With no blank line among
            // them, 30 lines are layouts 0 to 29, so level 29 is the last one that can have a
            // layout.
            const auto end = real->find('\n', at);
            out << real->substr(at, end - at) << "\n";
            at = end + 1;
        }
        // Closing writes out what is still buffered; the game could otherwise read a file that is
        // cut short.
        out.close();
        auto roots = savedRoots_;
        // The folder goes first so that its short file is found before the real one, while every
        // other resource still comes from the saved roots.
        roots.insert(roots.begin(), folder);
        engine::resources::setRoots(roots);
        // Drops tables already read from the full file, since loading happens only once.
        LevelManager::resetForTests();
    }
    // With `layouts` > 0 the game reads only the first that many layouts.
    void openLevels(int progress, int layouts = 0) {
        openHome({}, [&] {
            if (layouts > 0) useLayouts(layouts);
        });
        // Progress has to be stored before the tap, because the level select picks its page and
        // locks from it on opening.
        prefs().setInt(Constants::LEVEL_ON_KEY, progress);
        tapOn("LevelsCard");
        stepSeconds(0.3f);
    }
    // The name may be a path to a child, such as "LevelCard1/Number". The node has to exist and
    // carry a Text.
    std::string text(const std::string& name) {
        return find(name)->getComponent<engine::Text>()->text;
    }
    // Hidden cards are left out, so the size is the number of cards on the page, and front and
    // back are its first and last levels.
    std::vector<std::string> cardNumbers() {
        std::vector<std::string> n;
        for (int i = 1; i <= 12; ++i)
            if (shown("LevelCard" + std::to_string(i)))
                n.push_back(text("LevelCard" + std::to_string(i) + "/Number"));
        return n;
    }
    bool locked(int slot) { return shown("LevelCard" + std::to_string(slot) + "/Lock"); }
    // Counts the star nodes that are visible, each adding 0 or 1, so the result is what the player
    // sees and not what is stored.
    int stars(int slot) {
        int n = 0;
        for (int k = 1; k <= 3; ++k)
            n += shown("LevelCard" + std::to_string(slot) + "/Star" + std::to_string(k));
        return n;
    }
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(LevelSelect, PageTextsAndTheCurrentCardFollowTheProgress) {
    // The page is progress / 12 + 1 and the slot progress % 12 + 1. For 107 that is page 9, slot
    // 12; for 108 it is page 10, slot 1, so these two sit on either side of a page turn.
    struct Case {
        int progress;
        const char* selected;
        const char* last;
        const char* firstCard;
        int currentSlot;
    } cases[] = {{0, "Current Page: 01", "Next level: page 01", "1", 1},
                 {14, "Current Page: 02", "Next level: page 02", "13", 3},
                 {107, "Current Page: 09", "Next level: page 09", "97", 12},
                 {108, "Current Page: 10", "Next level: page 10", "109", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        openLevels(c.progress);
        EXPECT_EQ(text("CurrentSetSelectedTxt"), c.selected);
        EXPECT_EQ(text("CurrentSetOnTxt"), c.last);
        ASSERT_EQ(cardNumbers().size(), 12u) << "opening the screen draws a whole page";
        EXPECT_EQ(cardNumbers().front(), c.firstCard);
        for (int slot = 1; slot <= 12; ++slot) {
            EXPECT_EQ(locked(slot), slot > c.currentSlot) << "slot " << slot;
            // No stars are stored in this test, so each beaten card shows the single star that a
            // beaten level gets without a stored result.
            EXPECT_EQ(stars(slot) == 0, slot >= c.currentSlot)
                << "beaten cards show stars, slot " << slot;
            EXPECT_EQ(shown("LevelCard" + std::to_string(slot) + "/Current"), slot == c.currentSlot)
                << "only the first unbeaten card says where to go on, slot " << slot;
        }
        // The next case opens the home screen anew, so this run has to end first.
        endRun();
    }
}

// The arrows leave the page of the next level to play; the line under the page number still says
// where that level is (never a "last page" lower than the page on screen), and once every level
// with a layout is beaten it says so.
TEST_F(LevelSelect, TheLineUnderThePageNumberSaysWhereTheNextLevelIs) {
    // The taps move only the page number; the line below depends on progress alone. In the last
    // row 30 layouts give 29 levels, so progress 30 lies past them all and no next level is left.
    struct Case {
        int progress, layouts, nextTaps, prevTaps;
        const char* selected;
        const char* line;
    } cases[] = {{0, 30, 1, 0, "Current Page: 02", "Next level: page 01"},
                 {0, 30, 2, 0, "Current Page: 03", "Next level: page 01"},
                 {14, 30, 1, 0, "Current Page: 03", "Next level: page 02"},
                 {14, 30, 0, 1, "Current Page: 01", "Next level: page 02"},
                 {30, 30, 0, 0, "Current Page: 03", "Every level is beaten"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress) + " +" + std::to_string(c.nextTaps) + " -" +
                     std::to_string(c.prevTaps));
        openLevels(c.progress, c.layouts);
        for (int i = 0; i < c.nextTaps; ++i) tapOn("NextPageButton");
        for (int i = 0; i < c.prevTaps; ++i) tapOn("PrevPageButton");
        EXPECT_EQ(text("CurrentSetSelectedTxt"), c.selected);
        EXPECT_EQ(text("CurrentSetOnTxt"), c.line);
        endRun();
    }
}

TEST_F(LevelSelect, StarsShowTheBestStoredResultAndABeatenLevelWithoutStarsShowsOne) {
    // Opens the home screen directly because openLevels() would tap the card before the star
    // counts below are stored.
    openHome();
    prefs().setInt(Constants::LEVEL_ON_KEY, 14);
    // Star keys count from 0, one below the level number. Progress 14 opens page 2, where slot 1
    // is level 13 and slot 2 is level 14.
    prefs().setInt(Constants::starsKey(12), 3);  // level 13
    prefs().setInt(Constants::starsKey(13), 0);  // level 14, beaten but nothing stored
    prefs().setInt(Constants::starsKey(0), 2);   // level 1
    tapOn("LevelsCard");
    stepSeconds(0.3f);
    EXPECT_EQ(stars(1), 3);
    EXPECT_EQ(stars(2), 1);
    // Slot 3 is level 15, the next one to play, so it is open; slot 4 is level 16 and cannot be
    // tapped yet.
    EXPECT_FALSE(locked(3));
    EXPECT_TRUE(find("LevelCard4")->getComponent<engine::Button>()->interactable == false);
    tapOn("PrevPageButton");
    EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 01");
    // Slot 1 is now level 1, so this shows that the cards are filled again on a page change and do
    // not keep level 13's three stars.
    EXPECT_EQ(stars(1), 2);
}

TEST_F(LevelSelect, ThirtyLayoutsEndOnAPageOfSixAndTheArrowsStopThere) {
    openLevels(0, 30);
    tapOn("NextPageButton");
    tapOn("NextPageButton");
    EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 03");
    const auto last = cardNumbers();
    // 30 cards fill two pages of 12 and leave 6 for the third, numbered 25 to 30.
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last.front(), "25");
    EXPECT_EQ(last.back(), "30");
    tapOn("NextPageButton");
    EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 03") << "no page past the last";
    tapOn("PrevPageButton");
    EXPECT_EQ(cardNumbers().size(), 12u);
    EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 02");
    tapOn("PrevPageButton");
    // The first of these two taps reaches page 1; the second has to leave it there, as the next
    // arrow did on the last page.
    tapOn("PrevPageButton");
    EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 01");
}

// Progress stored against another level file (a longer one before an update, or a damaged value)
// is read within the levels there are: beyond the last level every level is beaten, below zero
// none is, and a star count outside none to three reads as none. The stored numbers themselves
// are kept.
TEST_F(LevelSelect, StoredProgressOutsideTheLevelFileIsReadWithinIt) {
    struct Case {
        int progress;
        const char* page;
        int currentSlot;  // 0: none, every level beaten
    } cases[] = {{500, "Current Page: 03", 0}, {-5, "Current Page: 01", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        openHome({}, [&] { useLayouts(30); });
        prefs().setInt(Constants::LEVEL_ON_KEY, c.progress);
        // One count lies above the range of 0 to 3 and one below it. Levels 1 and 25 are chosen
        // because each is slot 1 of the page its check looks at.
        prefs().setInt(Constants::starsKey(0), 9);    // level 1
        prefs().setInt(Constants::starsKey(24), -4);  // level 25
        tapOn("LevelsCard");
        stepSeconds(0.3f);
        EXPECT_EQ(text("CurrentSetSelectedTxt"), c.page);
        // 500 is read as the level count, here 29, and -5 as 0.
        EXPECT_EQ(LevelManager::getCurrentLevelOn(),
                  c.progress > 0 ? LevelManager::levelCount() : 0);
        if (c.currentSlot == 0) {
            EXPECT_EQ(cardNumbers().front(), "25");
            // Slots 1 to 5 are levels 25 to 29. Slot 6 is card 30, which has no layout behind it,
            // so it is left out of the check.
            for (int slot = 1; slot <= 5; ++slot) {
                EXPECT_FALSE(locked(slot)) << "slot " << slot;
                EXPECT_FALSE(shown("LevelCard" + std::to_string(slot) + "/Current"))
                    << "no level is left to go on to, slot " << slot;
            }
            EXPECT_EQ(stars(1), 1) << "a beaten level with a damaged star count shows one";
            // Two pages back from page 3, so that slot 1 is level 1 in both cases for the checks
            // below.
            tapOn("PrevPageButton");
            tapOn("PrevPageButton");
        } else {
            EXPECT_TRUE(shown("LevelCard1/Current"));
            EXPECT_TRUE(locked(2));
        }
        EXPECT_EQ(text("CurrentSetSelectedTxt"), "Current Page: 01");
        // A star count no level can give is damage: named in the log and read as none (a beaten
        // level still shows its one star).
        EXPECT_EQ(stars(1), c.currentSlot == 0 ? 1 : 0) << "never more than three stars";
        EXPECT_NE(engine::log::recent().find("stored \"stars_0\" holds the int 9"),
                  std::string::npos);
        // The limits apply on reading only. Were the number written back, a later file with more
        // levels could not give the player the old progress again.
        EXPECT_EQ(prefs().getInt(Constants::LEVEL_ON_KEY), c.progress) << "the store keeps its own";
        endRun();
    }
}

TEST_F(LevelSelect, ACardOpensItsTargetPreviewAndPlayStartsTheLevel) {
    // Progress 3 means levels 1 to 3 are beaten, so both cards tapped here replay a beaten level.
    openLevels(3);
    tapOn("LevelCard3");
    stepSeconds(0.4f);
    ASSERT_TRUE(shown("WhichTargetPopup"));
    EXPECT_TRUE(textVisible("Challenge #3"));
    // Makes sure the tables are filled before they are indexed. A level uses the layout of its own
    // number, so level 3 is entry 3.
    LevelManager::loadLayouts();
    const int blacks = static_cast<int>(LevelManager::blackCoins()[3].size());
    const int whites = static_cast<int>(LevelManager::whiteCoins()[3].size());
    EXPECT_EQ(shown("TargetBlack"), blacks > 0);
    EXPECT_EQ(shown("TargetWhite"), whites > 0)
        << "a layout without white pucks hides the white target";
    // Half the pucks, rounded down, plus the bonus of 2 for level 3: 4 black and 3 white pucks
    // would give 3 + 2 = 5 lives.
    EXPECT_EQ(text("Lives/Count"), std::to_string((blacks + whites) / 2 + 2));
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevelTemp, 3);
    tapOn("CloseTargetButton");
    // Closing clears the choice, so the level started below can only come from the second tap.
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevelTemp, -1);
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("WhichTargetPopup"));
    tapOn("LevelCard2");
    stepSeconds(0.4f);
    tapOn("PlayLevelButton");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 2);
    EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, quorvel::GAME_MODE::CHALLENGE);
}

TEST_F(LevelSelect, ACardWithNoLayoutBehindItSaysSoAndStartsNothing) {
    openLevels(29, 30);  // card 30 is current, but level 30 would need layout 30
    // The third page is the last, so these taps end there wherever the screen opened; slot 6 is
    // then card 2 * 12 + 6 = 30.
    tapOn("NextPageButton");
    tapOn("NextPageButton");
    EXPECT_FALSE(shown("LevelCard6/Current")) << "nothing to play behind the current card";
    tapOn("LevelCard6");
    stepSeconds(0.4f);
    ASSERT_TRUE(shown("WhichTargetPopup"));
    EXPECT_TRUE(textVisible("Challenge #30"));
    EXPECT_TRUE(shown("NoLayout"));
    // The preview still opens, but a notice takes the place of the play button, the targets and
    // the lives, so no match can be started from it.
    EXPECT_FALSE(shown("PlayLevelButton"));
    EXPECT_FALSE(shown("TargetBlack"));
    EXPECT_FALSE(shown("Lives"));
    // Gives a scene change that was started by mistake time to happen before the scene is checked.
    stepSeconds(1.0f);
    EXPECT_EQ(scene(), "Home2");
}

// The rows fix where the bonus steps down: 3 for levels 1 and 2, 2 for levels 3 to 6, 1 for levels
// 7 to 13 and none at 14, 20 and 30. Seven pucks halve to 3, and the single puck of level 30 gives
// 0, with no minimum applied.
TEST(LevelLives, HalfThePucksPlusABonusForTheFirstLevels) {
    struct Case {
        int level, blacks, whites, lives;
    } cases[] = {{1, 2, 0, 4},  {2, 1, 1, 4},  {3, 4, 3, 5},  {6, 4, 3, 5},  {7, 4, 3, 4},
                 {10, 4, 3, 4}, {13, 2, 2, 3}, {14, 2, 2, 2}, {20, 4, 3, 3}, {30, 1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(quorvel::livesForLevel(c.level, c.blacks, c.whites), c.lives)
            << "level " << c.level;
}

}  // namespace
