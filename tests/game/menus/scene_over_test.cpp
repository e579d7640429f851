// The result scene: who won and the score, the level cards with their sequence, the reward paid
// exactly once (even across a kill), and the buttons that lead on.
#include <gtest/gtest.h>

#include "engine/render/input.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/reward_ledger.h"
#include "tests/game/menus/menus_test_support.h"
#include "tests/support/stored_coins.h"

namespace {
using quorvel::Constants;
using quorvel::GAME_MODE;
using quorvel::LocalStorage;
using quorvel::TURN;

// Drives the result scene from two sides. Most tests skip the match: showResult writes the outcome
// into the shared local storage and asks the menus for the result screen, so a test can pick any
// winner, score or stars. WonLevelTest plays level one on the board instead, because there the
// payment made by the win itself is under test. Coins are read from the store before and after,
// often across a restart on the same data, so a reward paid twice or lost shows as a wrong total.
// Tests that loop over cases close each run with endRun before opening the next.
class SceneOverTest : public menus_test::MenusFixture {
  protected:
    // A finished match as the board leaves it, then the result scene through the home launcher.
    void showResult(GAME_MODE mode, TURN won, int s1, int s2, int reward = 0, int level = 0,
                    int stars = 0) {
        // The names go in before the result screen is asked for, since the winner's line is built
        // from them: "Ann" or "Ben" for two players, "CPU wins" for a lost computer match.
        hub().playerData.playerName = "Ann";
        hub().playerData.guestName = mode == GAME_MODE::CPU ? "CPU" : "Ben";
        auto& ls = quorvel::crossScene().localStorage();
        ls.game_Mode = mode;
        // selectedLevel already points past the level just played: level 1 leaves 2 here. A test
        // of a failed level has to set it back itself.
        ls.selectedLevel = level + 1;
        ls.setGameoverParams(mode, won, s1, s2, 0, reward, level, stars);
        hub().uiManager->showGameOverScreen();
        ASSERT_TRUE(waitScene("SceneOver"));
        stepFrames(2);
    }
    std::string textOf(const std::string& name) {
        return find(name)->getComponent<engine::Text>()->text;
    }
    // Looks the store up afresh on each call, so it still reads the right one after a restart has
    // reset the shared state.
    double coins() { return game_test::storedCoinsIn(prefs(), 2000.0); }
};

TEST_F(SceneOverTest, TwoPlayerAndComputerResultsNameTheWinnerWithTheScore) {
    struct Case {
        GAME_MODE mode;
        TURN won;
        int s1, s2;
        const char* card;
        const char* winnerLine;  // what names the winner on the card shown
        const char* winner;
        // The winner's points come first, whichever side won: 4 and 9 with player 2 winning must
        // read "9 - 4".
        const char* score;
    } cases[] = {
        {GAME_MODE::LOCAL, TURN::PLAYER_1, 7, 5, "PlayerWonPanel", "WonName", "Ann", "7 - 5"},
        {GAME_MODE::LOCAL, TURN::PLAYER_2, 4, 9, "PlayerWonPanel", "WonName", "Ben", "9 - 4"},
        {GAME_MODE::CPU, TURN::PLAYER_1, 9, 3, "PlayerWonPanel", "WonName", "Ann", "9 - 3"},
        {GAME_MODE::CPU, TURN::PLAYER_2, 2, 8, "PlayerLostPanel", "LostWinner", "CPU wins",
         "8 - 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        openHome();
        showResult(c.mode, c.won, c.s1, c.s2);
        EXPECT_TRUE(shown(c.card));
        EXPECT_EQ(textOf(c.winnerLine), c.winner);
        EXPECT_TRUE(textVisible(c.score));
        EXPECT_FALSE(shown("LoadingPopup"));
        EXPECT_TRUE(shown("TopBar")) << "the top bar's Home leads back";
        EXPECT_EQ(hub().global_Topbar.noHomeText->text, "Home");
        endRun();
    }
}

TEST_F(SceneOverTest, BackFromTheResultLoadsHomeAndReplayLoadsTheBoardAgain) {
    for (const char* button : {"BackButton", "HomeButton"}) {
        SCOPED_TRACE(button);
        openHome();
        showResult(GAME_MODE::LOCAL, TURN::PLAYER_1, 3, 1);
        tapOn(button);
        ASSERT_TRUE(waitScene("Home2"));
        stepFrames(2);
        EXPECT_TRUE(shown("HomePanel"));
        EXPECT_TRUE(shown("BottomBar"));
        endRun();
    }
    // Only a lost computer match is replayed here; the mode must still be CPU on the new board, so
    // a replay does not fall back to a two-player match.
    openHome();
    showResult(GAME_MODE::CPU, TURN::PLAYER_2, 1, 3);
    tapOn("ReplayButtonLost");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, GAME_MODE::CPU);
}

TEST_F(SceneOverTest, AWonLevelStagesItsStarsAndShowsTheRewardTheWinPaid) {
    struct Case {
        // No star, one and all three cover both ends of the sequence; the crown shares its
        // threshold with the third star.
        int stars;
    } cases[] = {{0}, {1}, {3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        openHome();
        // Taken before the result scene opens, so a payment made by that scene would show as a
        // difference. Whole coin amounts of this size are exact in a float, which lets the totals
        // be compared with EXPECT_EQ.
        const float before = coins();
        showResult(GAME_MODE::CHALLENGE, TURN::PLAYER_1, 0, 0, 30, 1, c.stars);
        EXPECT_EQ(coins(), before) << "the win paid the reward; the result only shows it";
        EXPECT_FALSE(shown("LevelWin")) << "the card comes after a short wait";
        // Long enough for the wait before the card and for its stars to land; checked earlier, the
        // stars could still be on their way.
        stepSeconds(2.6f);
        EXPECT_TRUE(shown("LevelWin"));
        EXPECT_EQ(shown("StarSlot1/Star"), c.stars >= 1);
        EXPECT_EQ(shown("StarSlot2/Star"), c.stars >= 2);
        EXPECT_EQ(shown("StarSlot3/Star"), c.stars >= 3);
        EXPECT_EQ(shown("Crown"), c.stars >= 3);
        EXPECT_TRUE(shown("NextLevelButton"));
        EXPECT_TRUE(shown("ValueHolder"));
        EXPECT_EQ(textOf("CoinsValue"), "30");
        EXPECT_EQ(textOf("LevelValue"), "1");
        EXPECT_TRUE(shown("TopBar")) << "the top bar is back, in its result form";

        // Killed on the result screen and started again: nothing is paid.
        restartToHome();
        EXPECT_EQ(coins(), before);
        endRun();
    }
}

TEST_F(SceneOverTest, ARewardAnEarlierBuildLeftDueIsPaidAtTheNextStartOnce) {
    openHome();
    const float before = coins();
    // An earlier build noted a won level's reward and was killed before its result screen.
    prefs().setString(Constants::KEY_REWARD_LEDGER, R"({"id":1,"state":"pending","amount":40})");
    // Makes sure the ledger reads the hand-written entry as a reward still due before the restart
    // relies on it.
    EXPECT_EQ(quorvel::RewardLedger::state(), "pending");
    restart();
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
    EXPECT_EQ(coins(), before + 40);
    // The second start finds the same store after the payment; were the entry still due, the total
    // would be 80 up instead of 40.
    restart();
    ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
    EXPECT_EQ(coins(), before + 40);
}

TEST_F(SceneOverTest, AKillInTheMiddleOfAPaymentNeverPaysTwice) {
    // The two moments a kill can fall inside a payment: before and after the coins were written.
    for (bool coinsWritten : {false, true}) {
        SCOPED_TRACE(coinsWritten);
        // The app is made without being launched, because the coins and the ledger must be in the
        // store before the start that settles them.
        makeApp();
        prefs().setFloat(Constants::KEY_PLAYER_COIN, 500.0f);
        prefs().setString(Constants::KEY_REWARD_LEDGER,
                          R"({"id":3,"state":"crediting","amount":60,"before":500})");
        // Both cases carry the same ledger entry, so only the coins tell them apart: 500 equals
        // "before" and still needs the 60, while 560 is already "before" plus the amount and must
        // stay.
        if (coinsWritten) prefs().setFloat(Constants::KEY_PLAYER_COIN, 560.0f);
        quorvel::launchApp();
        ASSERT_TRUE(stepUntil([&] { return scene() == "Home2"; }, 8.0f));
        EXPECT_EQ(coins(), 560.0f);
        EXPECT_EQ(quorvel::RewardLedger::state(), "credited");
        endRun();
    }
}

TEST_F(SceneOverTest, AFailedLevelShowsItsCardAndRetryPlaysTheSameLevel) {
    openHome();
    const float before = coins();
    showResult(GAME_MODE::CHALLENGE, TURN::NONE, 0, 0, 0, 4, 0);
    EXPECT_TRUE(shown("LevelLose"));
    EXPECT_TRUE(shown("LoseBg"));
    EXPECT_EQ(textOf("LevelFailedValue"), "Level 4");
    EXPECT_EQ(coins(), before);
    // showResult left 5 here; a failed level stays the selected one, and Retry must load that
    // number unchanged.
    quorvel::crossScene().localStorage().selectedLevel = 4;
    tapOn("ReplayButtonFailed");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 4);
}

TEST_F(SceneOverTest, NextLevelAfterTheLastLayoutOpensTheLevelsWithAMessage) {
    openHome();
    quorvel::LevelManager::loadLayouts();
    // With ten layouts, say, last is 9 and the selected level becomes 10, which has no layout to
    // follow; the layouts must be loaded before they are counted.
    const int last = quorvel::LevelManager::layoutCount() - 1;
    showResult(GAME_MODE::CHALLENGE, TURN::PLAYER_1, 0, 0, 10, last, 2);
    quorvel::crossScene().localStorage().selectedLevel = last + 1;  // as the won level leaves it
    stepSeconds(2.6f);
    tapOn("NextLevelButton");
    ASSERT_TRUE(waitScene("Home2"));
    stepSeconds(0.5f);
    EXPECT_TRUE(shown("LevelPanel"));
    EXPECT_TRUE(shown("MessagePopup"));
    EXPECT_TRUE(textVisible("All Levels Complete"));
}

TEST_F(SceneOverTest, NextLevelPlaysTheFollowingLevel) {
    openHome();
    showResult(GAME_MODE::CHALLENGE, TURN::PLAYER_1, 0, 0, 10, 1, 2);
    // The selection already names the following level, so the button must load 2 as it stands;
    // advancing it again would skip a level.
    quorvel::crossScene().localStorage().selectedLevel = 2;
    stepSeconds(2.6f);
    tapOn("NextLevelButton");
    ASSERT_TRUE(waitScene("Game2"));
    EXPECT_EQ(quorvel::crossScene().localStorage().game_Mode, GAME_MODE::CHALLENGE);
    EXPECT_EQ(quorvel::crossScene().localStorage().selectedLevel, 2);
}

// A level won on the board, as a player wins it: the reward is paid with the win, once, whatever
// the player does next: Home from the pause popup before the result screen, the result screen and
// its buttons, or a kill.
class WonLevelTest : public SceneOverTest {
  protected:
    // Level 1 from the level select, every target potted with the first shot (3 stars: 30 coins).
    void winLevelOne() {
        openHome();
        playLevelFromTheList(1);
        ASSERT_TRUE(waitScene("Game2"));
        std::vector<quorvel::CoinController*> targets;
        // The shot has to wait until the striker is ready for player 1.
        ASSERT_TRUE(stepUntil([&] { return strikerReady(1); }, 5.0f));
        for (auto* c : gm().coins())
            if (c->isCoinActive && c->isChallengeCoin) targets.push_back(c);
        // With no targets the shot would pot nothing, and the failure would show up only later as
        // a match that is not over.
        ASSERT_FALSE(targets.empty());
        shotWithPots(1, targets);
        ASSERT_TRUE(gm().isMatchOver());
        ASSERT_TRUE(gm().isGameWon());
    }
    // Level one is stored under index 0, so its stars are at starsKey(0) while the level progress
    // reads 1. Running this before and after a restart catches a reward missing at the win as well
    // as one added at the next start.
    void expectPaidOnce(float before) {
        EXPECT_EQ(coins(), before + 30);
        EXPECT_EQ(prefs().getInt(Constants::LEVEL_ON_KEY), 1);
        EXPECT_EQ(prefs().getInt(Constants::starsKey(0)), 3);
    }
};

TEST_F(WonLevelTest, TheRewardIsPaidWithTheWinOnceWhateverThePlayerDoesNext) {
    enum class Next { PauseHome, BackKeyHome, ResultHome, ResultNextLevel, Kill };
    struct Case {
        const char* what;
        Next next;
    } cases[] = {{"Home from the pause popup before the result", Next::PauseHome},
                 {"the back key, then Home, before the result", Next::BackKeyHome},
                 {"the result screen, then Home", Next::ResultHome},
                 {"the result screen, then the next level", Next::ResultNextLevel},
                 {"killed before the result", Next::Kill}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        winLevelOne();
        // The starting amount is taken from the constant, because the reward is already in the
        // store when winLevelOne returns; coins() would give 2,030 here.
        const float before = static_cast<float>(Constants::DEFAULT_COINS);
        switch (c.next) {
            case Next::PauseHome:
            case Next::BackKeyHome:
                stepSeconds(0.5f);  // the end toast shows; the result screen is 2 s away
                if (c.next == Next::PauseHome) {
                    tapOn("PauseButton");
                } else {
                    app().input().pressBack();
                    stepFrames(2);
                }
                stepSeconds(0.4f);
                tapOn("PauseHomeButton");
                ASSERT_TRUE(waitScene("Home2"));
                // Outlasts what was left of the 2 s before the result screen, so a change of scene
                // still pending from the match would have happened by now.
                stepSeconds(3.0f);
                EXPECT_EQ(scene(), "Home2") << "no result screen after the player went home";
                EXPECT_EQ(hub().global_Topbar.txt_CoinValue->text, "2,030")
                    << "the top bar shows the reward at once";
                break;
            case Next::ResultHome:
            case Next::ResultNextLevel:
                // The wait is longer than the usual 3 s, as the end of the match runs its course
                // on the board first.
                ASSERT_TRUE(waitScene("SceneOver", 6.0f));
                stepSeconds(2.6f);
                EXPECT_EQ(textOf("CoinsValue"), "30");
                EXPECT_EQ(hub().global_Topbar.txt_CoinValue->text, "2,030");
                tapOn(c.next == Next::ResultHome ? "HomeButtonLevel" : "NextLevelButton");
                ASSERT_TRUE(waitScene(c.next == Next::ResultHome ? "Home2" : "Game2"));
                stepFrames(2);
                break;
            // Nothing is stepped here: the payment is checked while the board is still up, and
            // restartToHome below then closes the app.
            case Next::Kill:
                break;
        }
        expectPaidOnce(before);
        restartToHome();
        expectPaidOnce(before);
        EXPECT_EQ(hub().global_Topbar.txt_CoinValue->text, "2,030");
        // Every case counts from the default coins, so each one needs a run of its own.
        endRun();
    }
}
}  // namespace
