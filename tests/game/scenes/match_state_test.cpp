// What the driver's state and the autoplay result say about a challenge level: who won it, player
// 1's shot record, and whether the failed level's revive countdown is running.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/match/game_manager.h"
#include "game/scenes/match_state.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using nlohmann::json;
using quorvel::GAME_MODE;

// Both documents are built afresh on each call, so a json kept in a variable is a snapshot: the
// tests ask again after stepping the game.
class MatchStateTest : public game_test::GameFixture {
  protected:
    json state() { return quorvel::matchState(); }
    json result() { return quorvel::matchResult()["result"]; }
    // Read from the label on the top bar, not from a counter. A text that doesn't start with a
    // digit, an empty one included, leaves v at 0 and so counts as no lives.
    int lives() {
        const std::string& t = gm().challengeTopBar->livesText->text;
        int v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    // Shots along the baseline, where no target lies, until the last life is gone.
    int loseEveryLife() {
        int shots = 0;
        while (lives() > 0) {
            EXPECT_TRUE(waitStrikerReady(1, 10.0f));
            // Taken once the striker is ready and before the shot, so the wait below sees the drop
            // this shot causes. The number of shots returned is later compared with the record in
            // the result.
            const int before = lives();
            shoot(1, 0.0f, 0.6f);
            ++shots;
            EXPECT_TRUE(stepUntil([&] { return lives() < before; }, 20.0f));
            // An EXPECT that fails doesn't leave the loop. Without this break, a life count that
            // stopped falling would keep the loop going for ever.
            if (HasFailure()) break;
        }
        return shots;
    }
};

TEST_F(MatchStateTest, AWonLevelNamesPlayerOneAndCountsItsShots) {
    launch({.mode = GAME_MODE::CHALLENGE, .level = 1, .autoplay = true}, {.seed = 3});
    EXPECT_EQ(state()["winnerIndex"], "NONE");
    ASSERT_TRUE(stepUntil([&] { return gm().isMatchOver(); }, 300.0f)) << "level 1 never ended";
    ASSERT_TRUE(gm().isGameWon()) << "the computer should win level 1";
    const json s = state();
    EXPECT_EQ(s["winnerIndex"], "PLAYER_1");
    const json r = result();
    EXPECT_EQ(r["wonIndex"], "PLAYER_1");
    const int shots = r["shots"].get<int>();
    ASSERT_GT(shots, 0);
    EXPECT_EQ(r["p1Shots"]["shots"], shots);
    const int potted = r["p1Shots"]["potted"].get<int>();
    EXPECT_GE(potted, 1) << "the targets fell somewhere";
    EXPECT_LE(potted, shots);
    EXPECT_EQ(r["p1Shots"]["fouls"], 0) << "a challenge has no fouls";
    EXPECT_EQ(r["p2Shots"]["shots"], 0) << "and no player 2";
}

TEST_F(MatchStateTest, AFailedLevelNamesNobodyAndItsReviveCountdownIsSeenRunning) {
    launch({.mode = GAME_MODE::CHALLENGE, .level = 1});
    EXPECT_EQ(state()["isFailedTimerWorking"], false);
    const int shots = loseEveryLife();
    ASSERT_TRUE(gm().isMatchOver());
    EXPECT_EQ(state()["winnerIndex"], "NONE");
    // Shots that pot nothing still count, so the record must equal the number of shots made.
    EXPECT_EQ(result()["p1Shots"]["shots"], shots);
    EXPECT_EQ(result()["p1Shots"]["potted"], 0);
    EXPECT_EQ(state()["isFailedTimerWorking"], false) << "the toast has its 2 s first";

    auto offerShown = [&] {
        engine::Object* o = find("LoseReviveBg");
        return o && o->activeInHierarchy();
    };
    // The toast's 2 s end inside this 2.5 s window; the check just before it covers the time when
    // the match is over but the countdown hasn't begun.
    ASSERT_TRUE(stepUntil(offerShown, 2.5f)) << "no revive offer";
    EXPECT_EQ(state()["isFailedTimerWorking"], true);
    stepSeconds(3.0f);
    EXPECT_EQ(state()["isFailedTimerWorking"], true) << "halfway through the countdown";

    // Revived (no ad on the desktop: at once), the level goes on and nothing counts down.
    tap(*find("ReviveButton"));
    stepFrames(1);
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(state()["isFailedTimerWorking"], false);
    // Revival must give player 1 a usable striker again, not just hide the offer.
    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_EQ(state()["isFailedTimerWorking"], false);
}

}  // namespace
