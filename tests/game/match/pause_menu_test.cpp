// The board's pause: the pause button and the back key open the pause popup, time stops half a
// second later (never online), and the popup's buttons resume, show how to play or leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/storage/pref_store.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/pause_menu.h"
#include "game/match/player_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::LocalStorage;

// Drives the pause popup with taps and the back key on a running board, and checks what is on
// screen and whether game time moves. Tests start a match, wait until player 1 can shoot, open the
// popup and then step frames past or short of the half second after which time stops. Frames go on
// being stepped while the time scale is 0, which is what lets the tests tap buttons during the
// freeze. Where a test covers several modes or cases, it ends each run before starting the next.
struct ModeCase {
    const char* name;
    GAME_MODE mode;
};
// None of these is an online match; that case is made separately by setting a flag on a running
// match.
const ModeCase kModes[] = {{"local", GAME_MODE::LOCAL},
                           {"computer", GAME_MODE::CPU},
                           {"practice", GAME_MODE::PRACTICE},
                           {"challenge", GAME_MODE::CHALLENGE}};

class PauseMenuTest : public game_test::GameFixture {
  protected:
    // A local match has to have its seating chosen on the way in, so it takes the fixture's own
    // launch. Returns with player 1 ready to shoot; a failed assertion here leaves just this
    // helper, and the calling test carries on with the failure recorded.
    void start(GAME_MODE mode) {
        if (mode == GAME_MODE::LOCAL)
            launchLocal("SameSideButton");
        else
            launch({.mode = mode});
        ASSERT_TRUE(waitStrikerReady(1));
    }
    // A missing object and an inactive one both read as not shown, so a false result does not tell
    // whether the popup was destroyed or merely hidden.
    bool shown(const std::string& name) {
        engine::Object* o = find(name);
        return o && o->activeInHierarchy();
    }
    // Returns void because ASSERT_NE needs it. The check also keeps a missing button from being
    // dereferenced.
    void tapOn(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        tap(*o);
    }
    void pressBack() {
        app().input().pressBack();
        // One frame, so that the key has been handled by the time the caller looks.
        stepFrames(1);
    }
    double gameTime() { return app().runtime().time().time; }
    float timeScale() { return app().runtime().time().timeScale; }
    // Whether game time moves over the next `seconds` of frames.
    bool timeRuns(float seconds = 0.5f) {
        // Steps frames as a side effect, so animations and timers move on too. Callers rely on
        // that, for example to let the popup finish shrinking.
        const double before = gameTime();
        stepSeconds(seconds);
        return gameTime() > before;
    }
    quorvel::PauseMenu& menu() { return *find("PauseMenu")->getComponent<quorvel::PauseMenu>(); }
};

// The popup needs running time to grow in, so the freeze comes 0.5 s after the tap. The checks at
// 0.4 s and at 0.4 + 0.2 = 0.6 s stand on either side of that moment.
TEST_F(PauseMenuTest, ThePauseButtonStopsTimeHalfASecondLaterAndResumeStartsItAgain) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        EXPECT_TRUE(shown("PauseButton"));
        EXPECT_FALSE(shown("GamePausedPanel"));
        // A shot rolling when the pause comes: the pucks it set moving hold still with it.
        shoot(1, 1.2f);
        // Two frames put the shot under way, so the pause catches a moving striker and not a
        // resting one.
        stepFrames(2);
        tapOn("PauseButton");
        EXPECT_TRUE(shown("GamePausedPanel"));
        EXPECT_TRUE(textVisible("Paused"));
        stepSeconds(0.4f);
        EXPECT_EQ(timeScale(), 1.0f) << "the popup grows in on running time";
        stepSeconds(0.2f);
        EXPECT_EQ(timeScale(), 0.0f);
        // Taken once the scale is already 0, so exact equality is the right test after 2 s of
        // frames: nothing may have moved at all.
        const glm::vec3 strikerAt = strikerBody(1).transform().position();
        const float clock = pm().timeLeft;
        EXPECT_FALSE(timeRuns(2.0f));
        EXPECT_EQ(strikerBody(1).transform().position(), strikerAt) << "the shot holds still";
        EXPECT_EQ(pm().timeLeft, clock) << "the turn clock holds too";
        EXPECT_TRUE(shown("GamePausedPanel"));

        tapOn("ResumeButton");
        // Read right after the tap, before more time is stepped: resuming restores the scale at
        // once and does not wait for the popup to shrink.
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(timeRuns(0.5f));
        EXPECT_FALSE(shown("GamePausedPanel")) << "the popup has shrunk away";
        EXPECT_NE(strikerBody(1).transform().position(), strikerAt) << "the shot rolls on";
        endRun();
    }
}

// Closing the popup must also call off the freeze that is still waiting. Otherwise time would stop
// at 0.5 s with no popup left on screen to start it again.
TEST_F(PauseMenuTest, ClosingWithinHalfASecondLeavesTimeRunning) {
    struct Case {
        const char* name;
        bool byBackKey;
    };
    for (const Case c : {Case{"resume button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        start(GAME_MODE::CPU);
        tapOn("PauseButton");
        stepSeconds(0.3f);
        if (c.byBackKey)
            pressBack();
        else
            tapOn("ResumeButton");
        // 0.3 s with the popup open and 1.0 s here make 1.3 s since the tap, well past the moment
        // the freeze was due.
        EXPECT_TRUE(timeRuns(1.0f));
        EXPECT_EQ(timeScale(), 1.0f) << "the freeze due at 0.5 s never came";
        EXPECT_FALSE(shown("GamePausedPanel"));
        // And the board answers the player again.
        shoot(1, 1.0f);
        // Counts from the start of this run, so 1 means that this very shot was accepted.
        EXPECT_EQ(striker(1).shotsFired(), 1);
        endRun();
    }
}

TEST_F(PauseMenuTest, TheBackKeyOnTheBoardOpensAndClosesThePausePopup) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        pressBack();
        EXPECT_TRUE(shown("GamePausedPanel")) << "the back key does what the pause button does";
        EXPECT_FALSE(shown("ExitPopup")) << "no offer to quit the game from the board";
        // Twice the half second, so the freeze is certainly in place before the second press.
        stepSeconds(1.0f);
        EXPECT_EQ(timeScale(), 0.0f);
        pressBack();
        // The second press acts while time stands still, so the key must be handled on frames
        // whose game time does not advance.
        EXPECT_EQ(timeScale(), 1.0f);
        stepSeconds(0.5f);
        EXPECT_FALSE(shown("GamePausedPanel"));
        // Game2 is the board's scene: closing the popup with the key must not leave it.
        EXPECT_EQ(app().runtime().activeScene().name(), "Game2") << "the match goes on";
        endRun();
    }
}

// The popup has no settings of its own: it reads the stored ones as it opens and writes each tap
// back to them. Both must work at time scale 0, where anything driven by game time would hang.
TEST_F(PauseMenuTest, ThePopupsSoundSwitchesAreTheStoredSettingsAndWorkWhileFrozen) {
    using quorvel::Constants;
    start(GAME_MODE::CPU);
    // Switched off elsewhere before the pause: the popup shows it so as it opens.
    quorvel::crossScene().prefs().setString(Constants::SETTING_MUSIC, "0");
    tapOn("PauseButton");
    stepSeconds(1.0f);
    ASSERT_EQ(timeScale(), 0.0f) << "frozen";
    EXPECT_TRUE(shown("PauseMusicToggle/Off"));
    EXPECT_FALSE(shown("PauseSfxToggle/Off"));
    // A tap while time stands still switches the sound effects off, and it is stored.
    tapOn("PauseSfxToggle");
    stepFrames(2);
    EXPECT_TRUE(shown("PauseSfxToggle/Off"));
    // The fallback passed to getString is the opposite of the expected value here and in the
    // checks below, so a setting that was never stored fails the test instead of passing by
    // default.
    EXPECT_EQ(quorvel::crossScene().prefs().getString(Constants::SETTING_SFX, "1"), "0");
    tapOn("PauseSfxToggle");
    stepFrames(2);
    EXPECT_FALSE(shown("PauseSfxToggle/Off"));
    EXPECT_EQ(quorvel::crossScene().prefs().getString(Constants::SETTING_SFX, "0"), "1");
    // Music was stored as "0" at the start, so one tap has to bring it back to "1".
    tapOn("PauseMusicToggle");
    stepFrames(2);
    EXPECT_EQ(quorvel::crossScene().prefs().getString(Constants::SETTING_MUSIC, "0"), "1");
}

TEST_F(PauseMenuTest, ThePausePopupFacesTheShooterOfAFaceToFaceMatch) {
    launchLocal("OppositeSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    shoot(1, 1.0f);
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    tapOn("PauseButton");
    ASSERT_TRUE(shown("GamePausedPanel"));
    EXPECT_EQ(find("GamePausedPanel/Bg")->transform().localEulerAngles(),
              gm().mainPanel->transform().localEulerAngles());
    // The scrim still takes every touch: player 2's striker, under it, cannot be pressed.
    pressStriker(2);
    EXPECT_FALSE(striker(2).isMouseDown());
    EXPECT_NE(gm().mainPanel->transform().localEulerAngles(), glm::vec3(0.0f))
        << "player 2's panel is turned to them";
    pointerUp(screenOf(strikerBody(2).transform().position()));

    // So are the how-to-play pages they open from it, both of them.
    stepSeconds(0.2f);
    tapOn("HowToPlayButton");
    stepFrames(1);
    ASSERT_TRUE(shown("TutorialPage3"));
    const glm::vec3 facing = gm().mainPanel->transform().localEulerAngles();
    EXPECT_EQ(find("TutorialPage3/Bg")->transform().localEulerAngles(), facing);
    tapOn("TutorialPage3/Bg/NextButton");
    stepFrames(1);
    ASSERT_TRUE(shown("TutorialPage4"));
    EXPECT_EQ(find("TutorialPage4/Bg")->transform().localEulerAngles(), facing);
    tapOn("TutorialPage4/Bg/NextButton");
    stepFrames(1);
    EXPECT_FALSE(shown("HowToPlay"));
}

TEST_F(PauseMenuTest, HowToPlayClosesThePauseAndTheMatchWaitsBehindItsPages) {
    start(GAME_MODE::CPU);
    tapOn("PauseButton");
    stepSeconds(1.0f);
    ASSERT_EQ(timeScale(), 0.0f);
    tapOn("HowToPlayButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("GamePausedPanel"));
    EXPECT_TRUE(shown("HowToPlay"));
    EXPECT_TRUE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_TRUE(shown("TutorialPage3"));
    EXPECT_FALSE(shown("TutorialPage4"));
    EXPECT_TRUE(textVisible("Next"));
    EXPECT_FALSE(textVisible("Got it"));
    const float clock = pm().timeLeft;
    EXPECT_FALSE(timeRuns(2.0f)) << "nobody plays behind the pages: the match waits";
    EXPECT_EQ(pm().timeLeft, clock) << "the turn clock too";
    // The pages' scrim takes every touch: the striker under it cannot be pressed.
    pressStriker(1);
    EXPECT_FALSE(striker(1).isMouseDown());
    pointerUp(screenOf(strikerBody(1).transform().position()));

    tapOn("TutorialPage3/Bg/NextButton");
    stepFrames(1);
    EXPECT_TRUE(shown("TutorialPage4"));
    EXPECT_FALSE(shown("TutorialPage3"));
    EXPECT_TRUE(textVisible("Got it"));
    tapOn("TutorialPage4/Bg/NextButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_TRUE(timeRuns()) << "closing the pages gives the match its time back";
    shoot(1, 1.0f);
    EXPECT_EQ(striker(1).shotsFired(), 1) << "the board answers the player again";
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(1, 30.0f));

    // Opened again, it starts from its first page; the back key closes it and pauses nothing.
    tapOn("PauseButton");
    stepSeconds(0.2f);
    tapOn("HowToPlayButton");
    stepSeconds(0.5f);
    EXPECT_TRUE(shown("TutorialPage3"));
    EXPECT_FALSE(shown("TutorialPage4"));
    pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("GamePausedPanel"));
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
    EXPECT_EQ(timeScale(), 1.0f);
    // The next press of the key pauses again.
    pressBack();
    EXPECT_TRUE(shown("GamePausedPanel"));
}

// Only an online match runs on behind the pages (nothing holds its time), so only it can end there.
TEST_F(PauseMenuTest, AnOnlineMatchThatEndsBehindTheHowToPlayPagesTakesThemAway) {
    start(GAME_MODE::CPU);
    quorvel::crossScene().localStorage().isOnlineMatch = true;
    tapOn("PauseButton");
    stepSeconds(0.2f);
    tapOn("HowToPlayButton");
    ASSERT_TRUE(shown("HowToPlay"));
    // No puck left in play: the match ends behind the pages when the turn is over.
    clearBoard();
    ASSERT_TRUE(stepUntil([&] { return gm().isMatchOver(); }, 40.0f));
    stepSeconds(3.0f);
    EXPECT_FALSE(shown("HowToPlay")) << "the result is not covered by the pages";
    EXPECT_FALSE(quorvel::crossScene().localStorage().isTutorialShowing);
}

// The popup opens as usual, but the freeze is skipped. The wait of 1.5 s is three times the usual
// delay, so a late freeze would show as well.
TEST_F(PauseMenuTest, AnOnlineMatchShowsThePopupButIsNeverFrozen) {
    start(GAME_MODE::CPU);
    // The rooms are not in this build: the match is marked as an online one once it runs.
    quorvel::crossScene().localStorage().isOnlineMatch = true;
    const float clock = pm().timeLeft;
    tapOn("PauseButton");
    stepSeconds(1.5f);
    EXPECT_TRUE(shown("GamePausedPanel"));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_LT(pm().timeLeft, clock) << "the turn clock keeps running";
}

TEST_F(PauseMenuTest, TheHomeButtonLeavesTheMatchWithTimeRunningAndRecordsNothing) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        // Held across the change of scene: the storage belongs to the cross-scene state and not to
        // the board.
        auto& ls = quorvel::crossScene().localStorage();
        const int played = ls.getTotalGamesPlayed();
        pressBack();
        stepSeconds(1.0f);
        ASSERT_EQ(timeScale(), 0.0f);
        tapOn("PauseHomeButton");
        ASSERT_TRUE(
            stepUntil([&] { return app().runtime().activeScene().name() == "Home2"; }, 2.0f));
        // The time scale belongs to the runtime and outlives the scene, so leaving from a freeze
        // has to put it back to 1, or the home scene would start frozen.
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(timeRuns());
        EXPECT_EQ(ls.getTotalGamesPlayed(), played);
        // No result: the record is the blank one the match started from, if any.
        if (ls.lastGameInfo) {
            EXPECT_EQ(ls.lastGameInfo->scoreP1, -1);
            EXPECT_EQ(ls.lastGameInfo->levelPlayed, -1);
        }
        endRun();
    }
}

// The scene is loaded directly, without the popup's resume or home button, so none of their
// handling runs. Time has to come back just because the frozen board goes away.
TEST_F(PauseMenuTest, LeavingABoardWhileFrozenGivesTheNextSceneItsTime) {
    start(GAME_MODE::PRACTICE);
    tapOn("PauseButton");
    stepSeconds(1.0f);
    ASSERT_EQ(timeScale(), 0.0f);
    app().runtime().loadScene("Home2");
    stepFrames(2);
    EXPECT_EQ(timeScale(), 1.0f);
}

}  // namespace
