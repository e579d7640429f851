// The match's time where the things that stop it meet: a replay, the pause popup, the tuning
// panel, the how-to-play pages and the app sent to the background each hold it for their own
// reason, and closing one never starts the clock another one holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/input.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/shot_replay.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::ShotReplay;

class MatchTimeTest : public game_test::GameFixture {
  protected:
    ShotReplay& replay() { return *find("ShotReplay")->getComponent<ShotReplay>(); }
    bool shown(const std::string& name) {
        engine::Object* o = find(name);
        return o && o->activeInHierarchy();
    }
    void tapOn(const std::string& name) {
        engine::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        tap(*o);
    }
    double gameTime() { return app().runtime().time().time; }
    // A two-player match with player 1's shot played and its replay offered to player 2.
    void shotToReplay() {
        launchLocal("SameSideButton");
        ASSERT_TRUE(waitStrikerReady(1));
        shoot(1, 1.2f);
        ASSERT_TRUE(waitShotOver(1));
        ASSERT_TRUE(waitStrikerReady(2, 20.0f));
        stepFrames(2);
        ASSERT_TRUE(replay().canReplay());
    }
    void finishReplay() {
        ASSERT_TRUE(stepUntil([&] { return !replay().isReplaying(); }, 60.0f));
    }
};

// Closing the pause popup or the tuning panel while a replay plays used to start the match clock
// under it: the turn clock ran down behind "Replay at half speed".
TEST_F(MatchTimeTest, ClosingAPopupDuringAReplayLeavesTheMatchStandingStill) {
    struct Case {
        const char* name;
        const char* open;
        const char* close;
        const char* panel;
    } cases[] = {{"pause popup", "PauseButton", "ResumeButton", "GamePausedPanel"},
                 {"tuning panel", "TuningButton", "EditPanel/Bg/EditCloseButton", "EditPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shotToReplay();
        const float clock = pm().timeLeft;
        ASSERT_TRUE(replay().replay());
        stepFrames(10);
        tapOn(c.open);
        stepSeconds(1.0f);
        ASSERT_TRUE(shown(c.panel));
        tapOn(c.close);
        stepSeconds(0.5f);
        EXPECT_FALSE(shown(c.panel));
        ASSERT_TRUE(replay().isReplaying());
        const double before = gameTime();
        stepSeconds(1.0f);
        EXPECT_EQ(gameTime(), before) << "the match ran during the replay";
        EXPECT_EQ(pm().timeLeft, clock) << "the turn clock ran during the replay";
        finishReplay();
        EXPECT_EQ(pm().timeLeft, clock);
        EXPECT_GT(gameTime(), before - 1.0) << "sanity";
        stepSeconds(1.0f);
        EXPECT_LT(pm().timeLeft, clock) << "after the replay the clock runs again";
        endRun();
    }
}

// A replay started with 8 s left ended in "Time's up! Turn Skipped" with the player locked out.
TEST_F(MatchTimeTest, AReplayWithLittleTimeLeftGivesThePlayerTheirShotAfterwards) {
    shotToReplay();
    // Player 2 lets the clock run down to 8 s, then watches the replay (with a pause in it).
    ASSERT_TRUE(stepUntil([&] { return pm().timeLeft <= 8.0f; }, 30.0f));
    ASSERT_TRUE(replay().replay());
    stepFrames(5);
    tapOn("PauseButton");
    stepSeconds(1.0f);
    tapOn("ResumeButton");
    finishReplay();
    EXPECT_FALSE(bannerShown() && bannerText() == "Time's up! Turn Skipped");
    EXPECT_GT(pm().timeLeft, 7.0f);
    EXPECT_EQ(gm().currentPlayerTurn(), quorvel::TURN::PLAYER_2);
    shoot(2, 1.0f);
    EXPECT_EQ(striker(2).shotsFired(), 1) << "the player shoots after the replay";
}

// The pause popup opened during a replay grew on frozen time and never reached its size, so its
// Home button could not be pressed.
TEST_F(MatchTimeTest, ThePausePopupOpenedDuringAReplayGrowsAndItsHomeLeaves) {
    shotToReplay();
    ASSERT_TRUE(replay().replay());
    stepFrames(5);
    tapOn("PauseButton");
    stepSeconds(0.6f);
    engine::Object* card = find("GamePausedPanel/Bg");
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.0f) << "the card grew in";
    tapOn("PauseHomeButton");
    ASSERT_TRUE(stepUntil([&] { return app().runtime().activeScene().name() == "Home2"; }, 3.0f));
    EXPECT_EQ(app().runtime().time().timeScale, 1.0f) << "home has its time";
}

// A match sent to the background (a minimised window, a lost focus) waits for its player behind
// the pause popup; an online match runs on.
TEST_F(MatchTimeTest, AMatchSentToTheBackgroundPausesItselfUnlessOnline) {
    struct Case {
        const char* name;
        GAME_MODE mode;
        bool online;
        bool byPause;  // the app paused (a phone's background) rather than a lost focus
    } cases[] = {{"computer, focus lost", GAME_MODE::CPU, false, false},
                 {"local, app paused", GAME_MODE::LOCAL, false, true},
                 {"online, focus lost", GAME_MODE::CPU, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == GAME_MODE::LOCAL)
            launchLocal("OppositeSideButton");
        else
            launch({.mode = c.mode});
        ASSERT_TRUE(waitStrikerReady(1));
        quorvel::crossScene().localStorage().isOnlineMatch = c.online;
        const float clock = pm().timeLeft;
        if (c.byPause)
            app().runtime().broadcastPause(true);
        else
            app().input().focusChanged(false);
        stepSeconds(35.0f);
        EXPECT_EQ(shown("GamePausedPanel"), !c.online);
        if (c.online) {
            EXPECT_NE(pm().timeLeft, clock) << "the other side does not wait";
        } else {
            EXPECT_EQ(pm().timeLeft, clock) << "the turn was lost while away";
            EXPECT_EQ(gm().currentPlayerTurn(), quorvel::TURN::PLAYER_1);
            // Back in front of the game: the popup waits for the player's own Resume.
            if (c.byPause)
                app().runtime().broadcastPause(false);
            else
                app().input().focusChanged(true);
            stepSeconds(1.0f);
            EXPECT_EQ(pm().timeLeft, clock);
            tapOn("ResumeButton");
            stepSeconds(1.0f);
            EXPECT_LT(pm().timeLeft, clock);
        }
        endRun();
    }
}

// Face to face, the how-to-play pages opened by one player stop the clock for both.
TEST_F(MatchTimeTest, TheHowToPlayPagesHoldATwoPlayerMatch) {
    launchLocal("OppositeSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    tapOn("PauseButton");
    stepSeconds(0.2f);
    tapOn("HowToPlayButton");
    ASSERT_TRUE(shown("HowToPlay"));
    const float clock = pm().timeLeft;
    stepSeconds(40.0f);
    EXPECT_EQ(pm().timeLeft, clock);
    EXPECT_EQ(gm().currentPlayerTurn(), quorvel::TURN::PLAYER_1) << "no turn was skipped";
    app().input().pressBack();
    stepSeconds(1.0f);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_LT(pm().timeLeft, clock);
}

}  // namespace
