// The player's statistics: counted by the matches as they end, kept in the store so a kill loses
// nothing, and shown on the profile screen and the top bar.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/constants.h"
#include "game/player/player_stats.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::Constants;
using quorvel::PlayerStats;

// Plays whole matches through the menus' own buttons, then compares the stored record with what
// the screens show. The helpers chain: one starts a match or level, shots end it, and
// homeFromResult returns to the home screen, where the next one can start. An ASSERT that fails
// inside a helper leaves that helper only, not the test that called it.
class PlayerStatsTest : public menus_test::MenusFixture {
  protected:
    std::string textOf(const std::string& name) {
        return find(name)->getComponent<engine::Text>()->text;
    }
    std::string profileRow(const std::string& row) { return textOf("Row" + row + "/Value"); }
    PlayerStats stored() { return quorvel::getPlayerStats(); }

    // A computer match from its card, ended by player 1's first shot: the board holds one puck,
    // which that shot pots. With `lose` the computer already holds more.
    void playComputerMatch(bool lose) {
        tapOn("ComputerCard");
        tapOn("PlayCpuButton");
        ASSERT_TRUE(waitScene("Game2"));
        ASSERT_TRUE(waitStrikerReady(1));
        clearBoard();
        quorvel::CoinController* last = coinsOfType(quorvel::CoinController::COIN_BLACK).front();
        placePuck(*last, {1.0f, 1.0f});
        if (lose) setTallies(0, 0, 5, 0);
        shotWithPots(1, {last});
        ASSERT_TRUE(gm().isMatchOver());
    }
    // Level `n` from the level select.
    void startLevel(int page, int card) {
        tapOn("LevelsCard");
        stepSeconds(0.4f);
        // Pages count from 1 and the level select is taken to open on the first: page 1 taps
        // nothing, page 3 taps twice.
        for (int p = 1; p < page; ++p) tapOn("NextPageButton");
        tapOn("LevelCard" + std::to_string(card));
        stepSeconds(0.4f);
        tapOn("PlayLevelButton");
        ASSERT_TRUE(waitScene("Game2"));
        ASSERT_TRUE(waitStrikerReady(1));
    }
    // Collected from the board at the moment of the call, so after a revive it holds just the
    // targets still active.
    std::vector<quorvel::CoinController*> targets() {
        std::vector<quorvel::CoinController*> out;
        for (auto* c : gm().coins())
            if (c->isCoinActive && c->isChallengeCoin) out.push_back(c);
        return out;
    }
    // Reads the number off the top bar's text. Text that does not start with a number leaves v at
    // 0, which reads as no lives left.
    int lives() {
        const std::string& t = gm().challengeTopBar->livesText->text;
        int v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    void loseEveryLife() {
        while (lives() > 0) {
            ASSERT_TRUE(waitStrikerReady(1, 10.0f));
            // The count is taken before the shot, so the wait below ends on this shot's loss and
            // not on an earlier one.
            const int before = lives();
            shoot(1, 0.0f, 0.6f);  // along the baseline: no target is touched
            ASSERT_TRUE(stepUntil([&] { return lives() < before; }, 20.0f));
        }
        ASSERT_TRUE(gm().isMatchOver());
    }
    // From the end of a match to the home screen through its result screen.
    void homeFromResult(const std::string& homeButton) {
        // The home button has a different name for each kind of result, so the caller's choice
        // also checks which result was shown: tapping "HomeButtonLost" expects a lost computer
        // match.
        ASSERT_TRUE(waitScene("SceneOver", 8.0f));
        stepSeconds(2.6f);
        tapOn(homeButton);
        ASSERT_TRUE(waitScene("Home2"));
        stepFrames(2);
    }
};

// Plays a computer win, a computer loss, a level win and then a two-player match. The first three
// make played 3, won 2 and lost 1; the fourth must change nothing.
TEST_F(PlayerStatsTest, MatchesCountAsTheyEndAndTheProfileAndTopBarShowThem) {
    openHome();
    tapOn("ProfileButton");
    EXPECT_EQ(profileRow("Games won"), "0");
    EXPECT_EQ(profileRow("Total winnings"), "0");
    EXPECT_EQ(textOf("ProfileLevel"), "Level #0");
    tapOn("BackButton");

    playComputerMatch(false);
    homeFromResult("HomeButton");
    playComputerMatch(true);
    homeFromResult("HomeButtonLost");
    startLevel(1, 1);
    shotWithPots(1, targets());  // level 1 at once: 3 stars, 30 coins
    ASSERT_TRUE(gm().isGameWon());
    homeFromResult("HomeButtonLevel");
    // Two people on one phone are nobody's record.
    tapOn("LocalCard");
    tapOn("PlayLocalButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepSeconds(1.0f);
    tapOn("SameSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    clearBoard();
    // Player 1 wins this one by potting the last puck, so if it counted, played would be 4 and won
    // 3.
    quorvel::CoinController* last = coinsOfType(quorvel::CoinController::COIN_WHITE).front();
    placePuck(*last, {1.0f, 1.0f});
    shotWithPots(1, {last});
    ASSERT_TRUE(gm().isMatchOver());
    homeFromResult("HomeButton");

    const PlayerStats s = stored();
    EXPECT_EQ(s.played, 3);
    EXPECT_EQ(s.won, 2);
    EXPECT_EQ(s.lost, 1);
    // The streak runs 1 after the first win, 0 after the loss and 1 after the level.
    EXPECT_EQ(s.streaks, 1) << "the loss started the streak again";
    // All 30 come from level 1; the computer match that was won adds nothing to the winnings.
    EXPECT_EQ(s.winnings, 30);
    EXPECT_EQ(s.currentLevel, 1);
    EXPECT_EQ(textOf("PlayerLevel/Text"), "#1") << "the top bar's level";
    tapOn("ProfileButton");
    EXPECT_EQ(profileRow("Games won"), "2");
    EXPECT_EQ(profileRow("Win streak"), "1");
    EXPECT_EQ(profileRow("Total winnings"), "30");
    EXPECT_EQ(textOf("ProfileLevel"), "Level #1");
}

// The app is closed before the result screen is reached, so the counts read after the restart can
// only have been stored at the match's end.
TEST_F(PlayerStatsTest, AMatchEndIsStoredAtOnceSoAKillBeforeTheResultLosesNothing) {
    openHome();
    playComputerMatch(false);
    closeApp();  // killed during the end toast
    restartToHome();
    EXPECT_EQ(stored().played, 1);
    EXPECT_EQ(stored().won, 1);
    EXPECT_EQ(stored().streaks, 1);
    tapOn("ProfileButton");
    EXPECT_EQ(profileRow("Games won"), "1");
}

// Both cases fail level 1 first. Refusing the revive leaves one loss; taking it and winning must
// turn that same entry into a win.
TEST_F(PlayerStatsTest, AFailedLevelCountsAsLostAndARevivedOneThatIsWonCountsOnceAsWon) {
    struct Case {
        const char* what;
        bool revive;
        int won, lost;
    } cases[] = {{"no thanks", false, 0, 1}, {"revived, then won", true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHome();
        startLevel(1, 1);
        loseEveryLife();
        // In the revive case this loss is already stored, yet lost must be 0 at the end: the later
        // win has to take it back, with played still at 1.
        EXPECT_EQ(stored().lost, 1) << "the failed level is stored as it ends";
        ASSERT_TRUE(stepUntil([&] { return shown("LoseReviveBg"); }, 2.5f));
        stepSeconds(0.5f);
        if (c.revive) {
            tapOn("ReviveButton");
            shotWithPots(1, targets());
            ASSERT_TRUE(gm().isGameWon());
            homeFromResult("HomeButtonLevel");
        } else {
            tapOn("ReviveRefuseButton");
            homeFromResult("HomeButtonFailed");
        }
        const PlayerStats s = stored();
        EXPECT_EQ(s.played, 1);
        EXPECT_EQ(s.won, c.won);
        EXPECT_EQ(s.lost, c.lost);
        // With a single match on record the streak equals the wins: 0 after the refusal, 1 after
        // the revived win.
        EXPECT_EQ(s.streaks, c.won);
        // Winning level 1 outright pays 30 for three stars; with the revive it is two stars and
        // 20.
        EXPECT_EQ(s.winnings, c.revive ? 20 : 0) << "two stars with the revive's lives";
        endRun();
    }
}

// Only the level progress is seeded, with no statistics beside it, and the record must still
// report 12 on the top bar, in the stored stats and on the profile.
TEST_F(PlayerStatsTest, ProgressFromBeforeTheStatisticsIsThePlayersLevel) {
    openHome({}, [&] { prefs().setInt(Constants::LEVEL_ON_KEY, 12); });
    stepFrames(2);
    EXPECT_EQ(textOf("PlayerLevel/Text"), "#12");
    EXPECT_EQ(stored().currentLevel, 12);
    tapOn("ProfileButton");
    EXPECT_EQ(textOf("ProfileLevel"), "Level #12");
}

// Each row seeds one stored text. "NA" reads as an empty record without a warning. A missing
// member keeps the rest, so won stays 3, while a won that is text, negative or too large for a
// 32-bit int (99999999999 against 2147483647) reads as 0. All but "NA" are logged.
TEST_F(PlayerStatsTest, ADamagedRecordIsNamedOnceAndReadAsFarAsItGoes) {
    struct Case {
        const char* stored;
        int won;
        bool warned;
    } cases[] = {{"NA", 0, false},
                 {R"({"played":4,"won":3})", 3, true},  // members missing
                 {R"({"played":4,"won":"3","lost":1})", 0, true},
                 {R"({"played":4,"won":-3})", 0, true},
                 {R"({"played":4,"won":99999999999})", 0, true},
                 {"not json", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        openHome({}, [&] {
            prefs().setString(Constants::PLAYER_STATS, c.stored);
            // Cleared after seeding, so that the search below sees only what this run logs from
            // here on.
            engine::log::clearRecent();
        });
        EXPECT_EQ(stored().won, c.won);
        // Read a second time on purpose: the warning must not be repeated.
        stored();
        const std::string log = engine::log::recent(200);
        const auto first = log.find("player stats:");
        EXPECT_EQ(first != std::string::npos, c.warned) << log;
        if (first != std::string::npos) {
            // The search resumes one character past the first hit, so any hit is a second warning.
            // Each case is a new run and expects its own warning.
            EXPECT_EQ(log.find("player stats:", first + 1), std::string::npos) << "once a run";
        }
        tapOn("ProfileButton");
        EXPECT_EQ(profileRow("Games won"), std::to_string(c.won));
        endRun();
    }
    // The whole record written and read back.
    PlayerStats s;
    s.played = 7;
    s.won = 5;
    s.streaks = 2;
    // Just 647 below the largest 32-bit int, so a detour through a float would not bring it back
    // exactly.
    s.winnings = 2147483000;
    // One half is exact in binary, so rounding cannot make the two texts differ.
    s.accuracy = 0.5f;
    const PlayerStats back = PlayerStats::fromJson(s.toJson());
    // The two JSON forms are compared, so the check covers the members that toJson writes.
    EXPECT_EQ(back.toJson(), s.toJson());
}

}  // namespace
