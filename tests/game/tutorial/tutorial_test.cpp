// The first-run tutorial as a new player meets it: the start page on the first home screen, the
// way into the level list and level 1, the how-to-play pages on that first board, and never again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "game/match/game_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/striker/striker_tutorial.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

using quorvel::LocalStorage;

// Walks the first-run tutorial by tapping widgets by path, and checks it on screen, in the stored
// preferences and in the cross-scene local storage. The order matters: firstRun has to be set
// before the home screen opens, and walkToTheBoard starts from the start page that openFirstHome
// leaves showing.
class Tutorial : public menus_test::MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        firstRun = true;
    }
    // The home screen and the start page's pop-in.
    void openFirstHome() {
        openHome();
        ASSERT_TRUE(stepUntil([&] { return shown("TutorialStartPage"); }, 2.0f))
            << "a new player is offered the tutorial";
        // The page counts as shown while it is still popping in; the extra half second lets it
        // settle before a test taps its buttons.
        stepSeconds(0.5f);
    }
    // Start page → page 1 → the level list with page 2 → level 1 on the board with page 3.
    void walkToTheBoard() {
        // A failed ASSERT in this helper returns from the helper only, so the calling test carries
        // on and its later checks fail too.
        tapOn("TutorialStartPage/Bg/NextButton");
        EXPECT_FALSE(shown("TutorialStartPage"));
        ASSERT_TRUE(shown("TutorialPage1"));
        tapOn("TutorialPage1/Bg/NextButton");
        EXPECT_TRUE(shown("LevelPanel")) << "page 1 leads into the level list";
        ASSERT_TRUE(shown("TutorialPage2"));
        tapOn("TutorialPage2/NextButton");
        ASSERT_TRUE(waitScene("Game2", 4.0f));
        // Page 3 may come up some time after the scene has loaded, so it is polled for instead of
        // being checked at once.
        ASSERT_TRUE(stepUntil([&] { return shown("TutorialPage3"); }, 3.0f));
        stepSeconds(0.2f);
    }
    // A key that was never stored reads as "0", the same as not shown yet.
    std::string tutorialShown() { return prefs().getString("tutorialShown", "0"); }
};

TEST_F(Tutorial, ANewPlayerIsLedIntoLevelOneAndShownHowToPlayOnItsBoard) {
    openFirstHome();
    // Checked before any button is tapped, so the "1" can come only from the offer itself, not
    // from finishing or skipping.
    EXPECT_EQ(tutorialShown(), "1") << "offered once: stored when it is offered";
    EXPECT_EQ(prefs().getString("showLogin", "0"), "1");
    walkToTheBoard();
    EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, quorvel::GAME_MODE::CHALLENGE);
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 1);
    // The flag survives the change from the home scene to the board and drops only when the last
    // page closes or is skipped.
    EXPECT_TRUE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_FALSE(quorvel::crossScene().localStorage().isFirstGame);
    EXPECT_TRUE(textVisible("How to play"));
    tapOn("TutorialPage3/Bg/NextButton");
    EXPECT_FALSE(shown("TutorialPage3"));
    ASSERT_TRUE(shown("TutorialPage4"));
    tapOn("TutorialPage4/Bg/NextButton");
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_EQ(tutorialShown(), "1");
    EXPECT_EQ(scene(), "Game2") << "the match goes on";
}

TEST_F(Tutorial, TheFirstMatchShowsThePagesOnceAndTheBackKeyClosesThem) {
    openFirstHome();
    walkToTheBoard();
    app().input().pressBack();
    stepFrames(2);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("GamePausedPanel")) << "one press closes the pages and pauses nothing";
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_EQ(tutorialShown(), "1");
    // The pause popup opens the same pages.
    tapOn("PauseButton");
    stepSeconds(0.3f);
    tapOn("HowToPlayButton");
    EXPECT_TRUE(shown("TutorialPage3"));
    tapOn("TutorialPage3/Bg/SkipButton");
    stepSeconds(0.5f);  // the pause popup's shrink ends
    // The next match, and the one after it, start without them.
    for (int match = 2; match <= 3; ++match) {
        SCOPED_TRACE(match);
        tapOn("PauseButton");
        stepSeconds(0.3f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(waitScene("Home2", 4.0f));
        stepSeconds(0.5f);
        tapOn("PracticeCard");
        ASSERT_TRUE(waitScene("Game2", 4.0f));
        stepSeconds(2.0f);
        EXPECT_FALSE(shown("HowToPlay"));
    }
}

TEST_F(Tutorial, SkippingOnTheBoardEndsTheTutorialExactlyAsFinishing) {
    openFirstHome();
    prefs().setString("tutorialShown", "0");  // to see the end store it again
    walkToTheBoard();
    tapOn("TutorialPage3/Bg/SkipButton");
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("TutorialPage3"));
    EXPECT_FALSE(shown("TutorialPage4"));
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_EQ(tutorialShown(), "1");
}

TEST_F(Tutorial, SkippedAtTheStartItLeavesTheHomeScreenAndTheFirstMatchAlone) {
    openFirstHome();
    tapOn("TutorialStartPage/Bg/SkipButton");
    EXPECT_FALSE(shown("TutorialStartPage"));
    EXPECT_TRUE(shown("HomePanel"));
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2", 4.0f));
    // An absence can't be polled for, so the pages get time to come up before the check.
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("HowToPlay"));
}

// A player who was offered the tutorial in an earlier run but has never played: the first match,
// whatever its mode, opens on the how-to-play pages as its first turn is given; "Next" turns to
// the second page, "Got it" closes them and the match goes on; the next match starts without.
class FirstMatch : public menus_test::MenusFixture {
  protected:
    void openHomeNeverPlayed() {
        openHome({}, [&] { prefs().setInt(quorvel::Constants::KEY_TOTAL_PLAYED, 0); });
    }
    void leaveMatch() {
        app().input().pressBack();
        stepSeconds(0.4f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(waitScene("Home2", 4.0f));
        stepSeconds(0.5f);
    }
};

TEST_F(FirstMatch, TheFirstMatchEverOpensOnTheHowToPlayPagesWhateverItsMode) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        quorvel::GAME_MODE mode;
        bool online;
    } cases[] = {
        {"practice", {"PracticeCard"}, quorvel::GAME_MODE::PRACTICE, false},
        {"local", {"LocalCard", "PlayLocalButton"}, quorvel::GAME_MODE::LOCAL, false},
        {"computer", {"ComputerCard", "PlayCpuButton"}, quorvel::GAME_MODE::CPU, false},
        {"level",
         {"LevelsCard", "LevelCard1", "PlayLevelButton"},
         quorvel::GAME_MODE::CHALLENGE,
         false},
        {"online", {"OnlineCard", "PlayRoomButton1"}, quorvel::GAME_MODE::CPU, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openHomeNeverPlayed();
        for (const std::string& t : c.taps) {
            tapOn(t);
            stepSeconds(0.4f);
        }
        ASSERT_TRUE(waitScene("Game2", 16.0f));
        EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, c.mode);
        EXPECT_EQ(quorvel::crossScene().localStorage().isOnlineMatch, c.online);
        // Once the board is up: an online match keeps its loading view a moment longer.
        ASSERT_TRUE(
            stepUntil([&] { return shown("TutorialPage3") && !shown("LoadingPopup"); }, 3.0f))
            << "the first match opens on the how-to-play pages";
        EXPECT_TRUE(quorvel::crossScene().localStorage().isTutorialShowing);
        stepSeconds(0.2f);
        tapOn("TutorialPage3/Bg/NextButton");
        ASSERT_TRUE(shown("TutorialPage4"));
        tapOn("TutorialPage4/Bg/NextButton");
        EXPECT_FALSE(shown("HowToPlay"));
        EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
        EXPECT_EQ(scene(), "Game2") << "the match goes on";
        endRun();
    }
}

TEST_F(FirstMatch, OnlyTheFirstOpensThemAndAReturningPlayersFirstOfTheRunDoesNot) {
    openHomeNeverPlayed();
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2", 4.0f));
    ASSERT_TRUE(stepUntil([&] { return shown("TutorialPage3"); }, 3.0f));
    // The back key closes them, as a player expects; the match goes on.
    app().input().pressBack();
    stepFrames(2);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("GamePausedPanel"));
    leaveMatch();
    tapOn("ComputerCard");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2", 4.0f));
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("HowToPlay")) << "the second match starts without them";
    endRun();

    // A later run of a player who has played: nothing either.
    openHome();
    ASSERT_GE(quorvel::crossScene().localStorage().getTotalGamesPlayed(), 1);
    tapOn("PracticeCard");
    ASSERT_TRUE(waitScene("Game2", 4.0f));
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("HowToPlay"));
}

TEST_F(Tutorial, APlayerWhoHasSeenItNeverSeesTheStartPageAgain) {
    openFirstHome();
    tapOn("TutorialStartPage/Bg/SkipButton");
    // The first restart follows a run that made the offer, the second a run that did not; neither
    // may bring the page back.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        restartToHome();
        stepSeconds(2.0f);
        EXPECT_FALSE(shown("TutorialStartPage"));
        EXPECT_FALSE(shown("HowToPlay"));
        // The level list is where page 2 appears during the tutorial, so it is opened here too,
        // then left again before the next restart.
        tapOn("LevelsCard");
        EXPECT_FALSE(shown("TutorialPage2"));
        tapOn("BackButton");
    }
    // Also one whose flag says so from any earlier version of the game.
    endRun();
    firstRun = false;
    openHome();
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("TutorialStartPage"));
}

}  // namespace

namespace {

// Reaches the demonstration board through the about page instead of the first-run path, and plays
// it with pointer events.
class DemoBoard : public menus_test::MenusFixture {
  protected:
    void openDemoBoard() {
        openHome();
        tapOn("AboutButton");
        tapOn("HowToPlayBoardButton");
        ASSERT_TRUE(waitScene("TutorialBoard"));
        stepFrames(3);
    }
    glm::vec3 strikerAt() { return find("Striker1")->transform().position(); }
    // Press on the striker, pull straight back by `pull` board units in four moves, let go.
    void shoot(float pull) {
        // Read once, so the whole pull is measured from where the striker stood at the press. A
        // pull of 1.0 moves the finger to 0.25, 0.5, 0.75 and 1.0 behind it along minus z, then
        // lets go at that last point; the shot goes towards plus z.
        const glm::vec3 at = strikerAt();
        const glm::vec2 press = screenOf(at);
        pointerDown(press);
        for (int i = 1; i <= 4; ++i)
            pointerMove(screenOf(at - glm::vec3(0, 0, pull * static_cast<float>(i) / 4.0f)));
        pointerUp(screenOf(at - glm::vec3(0, 0, pull)));
    }
    // Needs the demonstration board open, because the lookup result is dereferenced unchecked.
    quorvel::StrikerTutorial& tutorialStriker() {
        return *find("StrikerTutorial")->getComponent<quorvel::StrikerTutorial>();
    }
};

TEST_F(DemoBoard, OpensWithTheHowToPlayPagesAndTheirButtonOpensThemAgain) {
    openDemoBoard();
    EXPECT_TRUE(shown("TutorialPage3"));
    EXPECT_FALSE(shown("BottomBar")) << "the menus leave the demonstration board";
    tapOn("TutorialPage3/Bg/SkipButton");
    EXPECT_FALSE(shown("HowToPlay"));
    tapOn("HowToPlayButton");
    EXPECT_TRUE(shown("TutorialPage3"));
    tapOn("TutorialPage3/Bg/NextButton");
    tapOn("TutorialPage4/Bg/NextButton");
    tapOn("TutorialHomeButton");
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    EXPECT_TRUE(shown("HomePanel"));
    EXPECT_TRUE(shown("BottomBar"));
}

TEST_F(DemoBoard, TheTutorialStrikerTakesOneShotAndRefusesASecond) {
    openDemoBoard();
    tapOn("TutorialPage3/Bg/SkipButton");
    stepFrames(2);
    const glm::vec3 home = strikerAt();
    shoot(0.2f);  // inside the dead band: no shot, the striker stays ready
    stepSeconds(0.5f);
    EXPECT_EQ(tutorialStriker().shotsFired(), 0);
    EXPECT_LT(glm::distance(strikerAt(), home), 1e-4f);
    EXPECT_TRUE(shown("Striker1/GlowCircle1")) << "a ready striker glows";

    shoot(1.0f);
    EXPECT_EQ(tutorialStriker().shotsFired(), 1);
    stepSeconds(0.3f);
    EXPECT_GT(strikerAt().z, home.z + 0.5f) << "the striker flies away from the pull";
    EXPECT_FALSE(shown("Striker1/GlowCircle1"));
    // Polled as the sign that the shot is over and the board at rest; the shot itself was already
    // counted above.
    ASSERT_TRUE(stepUntil([&] { return tutorialStriker().strikerThrusted; }, 10.0f))
        << "the board comes to rest";
    stepSeconds(1.0f);
    // Both positions are taken after the board has settled, so any later movement can come only
    // from the second gesture.
    const glm::vec3 rested = strikerAt();
    const glm::vec3 puck = find("Coin1")->transform().position();
    // The same pull that fired the first time, pressed where the striker now rests, so a refusal
    // can't be put down to the dead band or a missed press.
    shoot(1.0f);
    stepSeconds(1.0f);
    EXPECT_EQ(tutorialStriker().shotsFired(), 1) << "one shot per board";
    EXPECT_LT(glm::distance(strikerAt(), rested), 1e-3f);
    EXPECT_LT(glm::distance(find("Coin1")->transform().position(), puck), 1e-3f);
}

}  // namespace
