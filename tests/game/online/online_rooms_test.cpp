// The online rooms as a player uses them: the room list, the entry check, the made-up search with
// its fee at "OPPONENT FOUND", the match against the simulated opponent and the result over the
// board with its prize, and the command line's way into a room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/input.h"

#include "engine/platform/platform.h"
#include "game/online/rooms.h"
#include "game/player/player_stats.h"
#include "game/ui/game_info_banner.h"
#include "tests/game/online/online_test_support.h"

namespace {

using online_test::kPanel;
using quorvel::crossScene;

// Room numbers in these helpers count from 1, as on the cards, while kRooms and the stored roomId
// count from 0. A test that compares the two subtracts 1.
class OnlineRooms : public online_test::OnlineFixture {
  protected:
    // The full path is needed because the four cards hold fields of the same names: card(2,
    // "EntryFee") is "MultiplayerPanel/RoomCard2/EntryFee".
    std::string card(int n, const std::string& field) {
        return "MultiplayerPanel/RoomCard" + std::to_string(n) + "/" + field;
    }
    // Reads the count back out of the label. The rfind from position 0 can only match at the
    // start, so it is a "starts with" check. It does not stop the test, so a label with no number
    // after the prefix ends in an exception from substr or stoi.
    int playersOnline(int n) {
        const std::string t = textOf(card(n, "PlayersOnline"));
        const std::string prefix = "Players Online: ";
        EXPECT_EQ(t.rfind(prefix, 0), 0u) << t;
        return std::stoi(t.substr(prefix.size()));
    }
    // Overrides the kind of network the platform reports, so a test can drop the connection in the
    // middle of a search.
    void setNetwork(engine::NetworkKind kind) { app().platform().reachability().setOverride(kind); }
};

// Visits the list twice: names, fees and prizes must hold still while the player counts move.
TEST_F(OnlineRooms, TheListShowsFourFixedRoomsWithFreshPlayerCounts) {
    openHomeWith(2000);
    openRooms();
    EXPECT_EQ(hub().screen_type, quorvel::SCREEN_TYPE::MULTIPLAYER);
    EXPECT_TRUE(textVisible("Online"));
    struct Room {
        const char* name;
        const char* entry;
        const char* winning;
    } rooms[] = {{"MUMBAI", "Entry: 400", "Winning: 1,000"},
                 {"MOSCOW", "Entry: 1,000", "Winning: 2,000"},
                 {"WASHINGTON", "Entry: 3,000", "Winning: 6,000"},
                 {"THAILAND", "Entry: 10,000", "Winning: 20,000"}};
    // Kept in card order, to be compared as a whole with the counts of the second visit.
    std::vector<int> first;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(textOf(card(n, "RoomName")), rooms[n - 1].name);
        EXPECT_EQ(textOf(card(n, "EntryFee")), rooms[n - 1].entry);
        EXPECT_EQ(textOf(card(n, "Winning")), rooms[n - 1].winning);
        EXPECT_TRUE(shown(card(n, "PlayRoomButton" + std::to_string(n))));
        EXPECT_FALSE(shown(card(n, "Locked")));
        first.push_back(playersOnline(n));
    }
    // Back home and in again: new counts, the same rooms.
    tapOn("BackButton");
    openRooms();
    std::vector<int> second;
    for (int n = 1; n <= 4; ++n) {
        second.push_back(playersOnline(n));
        EXPECT_EQ(textOf(card(n, "RoomName")), rooms[n - 1].name);
    }
    // The vectors differ as soon as one of the four counts does, so a single room drawing the same
    // number twice does not fail the test.
    EXPECT_NE(first, second);
}

// Needs no app or fixture: the draw takes only a random source. The fixed seed 11 makes the 20,000
// draws the same on each run.
TEST(OnlineRoomCounts, PlayersOnlineStayWithinTheirBounds) {
    engine::Random random(11);
    // Each start value lies on the far side of the expected range, so the first draw replaces
    // both: 1 << 30 is above the upper bound of 19998, and 0 is below the lower bound of 1.
    int lowest = 1 << 30, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const int n = quorvel::MultiplayerScript::drawPlayersActive(random);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 19998);
    // The count reaches far past the first draw's bound.
    EXPECT_GT(highest, 3000);
}

// One visit to a room with a given balance. The room counts from 1, and enters is the expected
// outcome, which picks the branch of checks the test runs.
struct EntryCase {
    const char* name;
    float coins;
    int room;
    bool enters;
};

// The fixture already brings the gtest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class RoomEntry : public OnlineRooms, public ::testing::WithParamInterface<EntryCase> {};

// Picking a room only compares the balance with the fee. The fee itself goes later, when the
// opponent is found, so both branches end on the same unchanged balance.
TEST_P(RoomEntry, TheFeeIsCheckedButNotTaken) {
    const EntryCase& c = GetParam();
    openHomeWith(c.coins);
    openRooms();
    pickRoom(c.room);
    auto& ls = crossScene().localStorage();
    if (c.enters) {
        EXPECT_TRUE(shown(kPanel));
        EXPECT_FALSE(shown("MultiplayerPanel"));
        EXPECT_FALSE(shown("TopBar"));
        EXPECT_EQ(hub().screen_type, quorvel::SCREEN_TYPE::FINDINGOPPONENT);
        // Must stop the test when nothing is selected, since the next lines read through it.
        ASSERT_TRUE(ls.roomSelected);
        // Card 4 is stored as roomId 3, and its fee and prize are those of kRooms[3].
        EXPECT_EQ(ls.roomSelected->roomId, c.room - 1);
        EXPECT_EQ(ls.roomSelected->roomCost, quorvel::kRooms[c.room - 1].entryFee);
        EXPECT_EQ(ls.roomSelected->roomPrize, quorvel::kRooms[c.room - 1].prize);
        stepSeconds(1.0f);
        EXPECT_EQ(title(), "FINDING OPPONENT");
        EXPECT_EQ(status(), "MATCHING");
    } else {
        // Gives the popup time to open before its texts are read.
        stepSeconds(0.6f);
        EXPECT_TRUE(shown("MessagePopup"));
        EXPECT_EQ(textOf("MessagePopup/Bg/Title"), "Locked");
        EXPECT_EQ(textOf("MessagePopup/Bg/Header"),
                  "Not enough coins to Play this Room, Earn some?");
        EXPECT_EQ(textOf("MessagePopup/Bg/Footer"),
                  "- Play Levels\n- Watch Videos\n- Collect Daily Reward");
        EXPECT_EQ(textOf("MessagePopup/Bg/MessageButton/Label"), "Okay");
        EXPECT_TRUE(shown("MultiplayerPanel"));
        EXPECT_FALSE(shown(kPanel));
        // A refused room leaves no selection behind that a later match could pick up.
        EXPECT_FALSE(ls.roomSelected);
    }
    // Holds for both outcomes: 400 coins stay 400 after entering the first room, and 399 stay 399
    // after being refused.
    EXPECT_EQ(storedCoins(), c.coins);
}

// Each room is tried with exactly its fee and with one coin less, which pins the check as
// inclusive: 400 enters, 399 does not. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Coins, RoomEntry,
                         ::testing::Values(EntryCase{"FirstRoomExactFee", 400, 1, true},
                                           EntryCase{"FirstRoomOneShort", 399, 1, false},
                                           EntryCase{"SecondRoomExactFee", 1000, 2, true},
                                           EntryCase{"SecondRoomOneShort", 999, 2, false},
                                           EntryCase{"LastRoomExactFee", 10000, 4, true},
                                           EntryCase{"LastRoomOneShort", 9999, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the random seed, so the same timeline is checked over different searches.
class Matchmaking : public OnlineRooms, public ::testing::WithParamInterface<std::uint64_t> {};

// Follows one search on the game's own clock: no charge while searching, one charge of 400 when
// the opponent is found, the match 3 seconds later, and no further charge on the board.
TEST_P(Matchmaking, TheFeeGoesOnceAtOpponentFoundAndTheMatchFollowsThreeSecondsLater) {
    openHomeWith(2000, {.seed = GetParam()});
    openRooms();
    // Taken before the tap, so that the measured search includes the whole of the intro.
    const double picked = app().runtime().time().time;
    pickRoom(1);
    // Frame by frame: nothing is taken while names flash.
    while (!found()) {
        // Checked before each single frame, so a fee taken early fails at that frame and is not
        // hidden by the correct balance later.
        ASSERT_EQ(storedCoins(), 2000.0f) << "taken before the opponent was found";
        // Just above the longest allowed search of 10.5 s, so a search that never ends fails here
        // and does not loop forever.
        ASSERT_LT(app().runtime().time().time - picked, 11.0) << "the search never ended";
        stepFrames(1);
    }
    const double foundAt = app().runtime().time().time;
    // The screen is looked at once a frame, so the moment found can be a little off. The 0.05 s on
    // both bounds allows for that.
    EXPECT_GE(foundAt - picked, 4.7 - 0.05);
    EXPECT_LE(foundAt - picked, 10.5 + 0.05);
    // 2000 less the fee of 400. The stored balance and the hub's own copy must agree.
    EXPECT_EQ(storedCoins(), 1600.0f);
    EXPECT_EQ(hub().playerData.playerCoin, 1600.0f);
    // Read while the matchmaking panel is still up, because the board is checked for the same name
    // after the panel has gone.
    const std::string opponent = textOf(std::string(kPanel) + "/Cards/Player2Card/Name");
    EXPECT_EQ(opponent, quorvel::crossScene().localStorage().opponentName);
    EXPECT_GE(opponent.size(), 4u);
    // The two fees fly into the pile, which counts up to the prize.
    stepSeconds(2.5f);
    // The pile ends on the room's prize of 1,000, not on the sum of two fees, which would be 800.
    EXPECT_EQ(textOf(std::string(kPanel) + "/CoinPile/Value"), "1,000");
    ASSERT_TRUE(waitMatch());
    const double startedAt = app().runtime().time().time;
    // Of these 3 seconds 2.5 were already stepped for the coin pile, so waitMatch only covers
    // about the last half second.
    EXPECT_NEAR(startedAt - foundAt, 3.0, 0.1);
    auto& ls = crossScene().localStorage();
    // The simulated opponent plays as the computer: the mode is CPU, and only isOnlineMatch sets
    // the match apart from a plain computer match.
    EXPECT_TRUE(ls.isOnlineMatch);
    EXPECT_TRUE(ls.isFreeStyle);
    EXPECT_EQ(ls.game_Mode, quorvel::GAME_MODE::CPU);
    EXPECT_FALSE(shown(kPanel));
    stepSeconds(1.5f);
    EXPECT_TRUE(textVisible(opponent)) << "the board does not name the opponent";
    EXPECT_EQ(storedCoins(), 1600.0f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Matchmaking, ::testing::Values(1u, 2u, 3u));

// An after of 0 does not mean leaving at once: it selects the case where the opponent is found
// first and the player leaves 1.5 s later.
struct LeaveCase {
    const char* name;
    float after;      // seconds after the room was picked
    bool byNetwork;   // the connection drops instead of a tap on Home
    float coinsLeft;  // stored coins once the screen is gone
};

class LeavingTheSearch : public OnlineRooms, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheSearch, CostsNothingBeforeTheOpponentIsFoundAndStartsNoMatch) {
    const LeaveCase& c = GetParam();
    openHomeWith(2000);
    openRooms();
    pickRoom(1);
    if (c.after > 0) {
        stepSeconds(c.after);
    } else {
        // Within the three seconds between "OPPONENT FOUND" and the match.
        ASSERT_TRUE(stepUntil([&] { return found(); }, 11.0f));
        // Halfway through the three seconds: the fee has been taken, and the match has not started
        // yet.
        stepSeconds(1.5f);
    }
    if (c.byNetwork) {
        setNetwork(engine::NetworkKind::None);
        // The dropped connection is noticed while frames run, so the banner is looked for only
        // after stepping.
        stepFrames(2);
        EXPECT_TRUE(hub().alertBanner->object().activeInHierarchy());
        EXPECT_EQ(hub().alertBanner->msgText->text,
                  "Matchmaking interrupted!! Please check you internet connection & try again.");
    } else {
        tapOn("FindingHomeButton");
    }
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown("HomePanel"));
    // Longer than the longest search and the wait after it, 10.5 + 3 = 13.5 s, so a countdown left
    // running would have opened the board by now.
    stepSeconds(14.0f);
    EXPECT_EQ(scene(), "Home2") << "a match started after leaving";
    EXPECT_FALSE(crossScene().localStorage().isOnlineMatch);
    // Leaving before the opponent is found keeps all 2000. Leaving after it keeps 1600, as the fee
    // is not given back.
    EXPECT_EQ(storedCoins(), c.coinsLeft);
}

INSTANTIATE_TEST_SUITE_P(Moments, LeavingTheSearch,
                         ::testing::Values(LeaveCase{"HomeDuringIntro", 0.4f, false, 2000},
                                           LeaveCase{"HomeWhileNamesFlash", 3.0f, false, 2000},
                                           LeaveCase{"NetworkLostWhileNamesFlash", 3.0f, true,
                                                     2000},
                                           LeaveCase{"HomeAfterFound", 0.0f, false, 1600},
                                           LeaveCase{"NetworkLostAfterFound", 0.0f, true, 1600}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResultCase {
    const char* name;
    bool win;
    const char* status;
    float coins;  // 2000 before, 400 fee; 1000 prize for a win
};

class OnlineResult : public OnlineRooms, public ::testing::WithParamInterface<ResultCase> {};

// The balance is checked four times, from the winning pot to the home screen, so a prize paid late
// or a second time shows up at the step that did it.
TEST_P(OnlineResult, ThePrizeIsPaidOnceWithTheWinAndShownAsTheResultOpens) {
    const ResultCase& c = GetParam();
    openHomeWith(2000);
    openRooms();
    pickRoom(1);
    ASSERT_TRUE(waitMatch());
    endMatch(c.win);
    // Checked before the result opens: 2000 - 400 + 1000 = 2600 for a win, 1600 for a loss.
    EXPECT_EQ(storedCoins(), c.coins) << "the prize is the winner's from the winning pot";
    ASSERT_TRUE(stepUntil([&] { return shown(kPanel); }, 5.0f));
    // Still the board behind it, and the prize paid once.
    EXPECT_EQ(scene(), "Game2");
    EXPECT_EQ(storedCoins(), c.coins);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(hub().screen_type, quorvel::SCREEN_TYPE::GAMEOVER_MULTIPLAYER);
    stepSeconds(2.5f);
    EXPECT_EQ(title(), "GAME COMPLETE");
    // True for a loss as well: the crown object is active on the player's card either way. Its
    // scale, checked next, tells who won.
    EXPECT_EQ(shown(std::string(kPanel) + "/Cards/Player1Card/Crown"), true);
    const auto scaleOf = [&](const char* crown) {
        return find(std::string(kPanel) + "/" + crown)->transform().localScale().x;
    };
    EXPECT_FLOAT_EQ(scaleOf(c.win ? "Cards/Player1Card/Crown" : "Cards/Player2Card/Crown"), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(c.win ? "Cards/Player2Card/Crown" : "Cards/Player1Card/Crown"), 0.0f);
    // Leaves the result screen open for a while, so that a repeated payment would have time to
    // happen.
    stepSeconds(4.0f);
    EXPECT_EQ(storedCoins(), c.coins) << "paid more than once";
    tapOn("FindingHomeButton");
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    EXPECT_TRUE(shown("HomePanel"));
    EXPECT_FALSE(crossScene().localStorage().isOnlineMatch);
    EXPECT_EQ(storedCoins(), c.coins);
    EXPECT_EQ(textOf("TopBar/CoinPill/CoinValue"), c.win ? "2,600" : "1,600");
}

INSTANTIATE_TEST_SUITE_P(Winners, OnlineResult,
                         ::testing::Values(ResultCase{"Won", true, "YOU WON!", 2600},
                                           ResultCase{"Lost", false, "YOU LOST..", 1600}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 2 s between the winning pot and the result: a game closed there keeps the prize, and the
// next start neither loses it nor pays it again.
TEST_F(OnlineRooms, APrizeWonIsKeptWhenTheGameClosesBeforeTheResultOpens) {
    openHomeWith(2000);
    openRooms();
    pickRoom(1);
    ASSERT_TRUE(waitMatch());
    endMatch(true);
    // Half of the 2 s gap; the assertion after it makes sure the restart really falls before the
    // result.
    stepSeconds(1.0f);
    ASSERT_FALSE(shown(kPanel)) << "the result opened already";
    restartToHome();
    EXPECT_EQ(storedCoins(), 2600.0f);
    EXPECT_EQ(textOf("TopBar/CoinPill/CoinValue"), "2,600");
    // Winnings count the whole prize of 1000, not the gain of 600 left after the fee.
    EXPECT_EQ(quorvel::getPlayerStats().winnings, 1000);
    EXPECT_EQ(quorvel::getPlayerStats().won, 1);
    restartToHome();
    EXPECT_EQ(storedCoins(), 2600.0f) << "paid again at the next start";
}

// Home from the pause popup in those 2 s leaves a match already won and paid: no question about
// a fee being lost, and the prize is there on the home screen.
TEST_F(OnlineRooms, HomeFromThePausePopupAfterTheWinningPotKeepsThePrizeAndAsksNothing) {
    openHomeWith(2000);
    openRooms();
    pickRoom(1);
    ASSERT_TRUE(waitMatch());
    endMatch(true);
    // During a match the back key opens the pause popup. The 0.6 s that follow still fit in the 2
    // s before the result.
    app().input().pressBack();
    stepSeconds(0.6f);
    ASSERT_TRUE(shown("GamePausedPanel"));
    ASSERT_FALSE(shown(kPanel));
    tapOn("PauseHomeButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("LeaveMatchPopup")) << "the match is over: no fee is at stake";
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    EXPECT_EQ(storedCoins(), 2600.0f);
    EXPECT_EQ(textOf("TopBar/CoinPill/CoinValue"), "2,600");
}

// Same path as a tap on the card: room 1 with 2000 coins selects the 400 fee, and the fee goes
// only when the opponent is found.
TEST_F(OnlineRooms, TheCommandLineEntersARoomWithTheSameCheckAndFee) {
    launchRoom(1, 2000);
    ASSERT_TRUE(stepUntil([&] { return shown(kPanel); }, 5.0f));
    EXPECT_EQ(crossScene().localStorage().roomSelected->roomCost, 400);
    ASSERT_TRUE(stepUntil([&] { return found(); }, 11.0f));
    EXPECT_EQ(storedCoins(), 1600.0f);
    EXPECT_TRUE(waitMatch());
}

// Room 4 costs 10,000, so 2000 coins end on the locked message over the room list, with nothing
// taken.
TEST_F(OnlineRooms, TheCommandLineShowsLockedWhenTheCoinsAreShort) {
    launchRoom(4, 2000);
    stepSeconds(1.0f);
    EXPECT_TRUE(shown("MessagePopup"));
    EXPECT_EQ(textOf("MessagePopup/Bg/Title"), "Locked");
    EXPECT_TRUE(shown("MultiplayerPanel"));
    EXPECT_FALSE(shown(kPanel));
    EXPECT_EQ(storedCoins(), 2000.0f);
}

}  // namespace

namespace {
// On the board of a paid room: the pause popup says the match goes on (it is never stopped), the
// tuning panel is not there, and leaving asks first because the fee is lost.
TEST_F(OnlineRooms, APaidMatchIsNeverTunedSaysItGoesOnAndAsksBeforeTheFeeIsLost) {
    launchRoom(2, 5000.0f);
    ASSERT_TRUE(waitMatch());
    // The pause is tried only once the matchmaking panel is gone and a turn has reached aiming, so
    // the popup opens over a match in play.
    ASSERT_TRUE(stepUntil(
        [&] {
            return !shown(online_test::kPanel) && gm().turnPhase() == quorvel::TurnPhase::Aiming;
        },
        10.0f));
    EXPECT_FALSE(shown("TuningButton")) << "no tuning with coins at stake";
    tapOn("PauseButton");
    stepSeconds(0.6f);
    ASSERT_TRUE(shown("GamePausedPanel"));
    EXPECT_TRUE(textVisible("The match goes on: your opponent plays on."));
    EXPECT_FALSE(textVisible("The board waits for you."));
    // The popup must not stop the clock here: game time keeps running at full speed.
    EXPECT_EQ(app().runtime().time().timeScale, 1.0f);

    tapOn("PauseHomeButton");
    stepSeconds(0.5f);
    ASSERT_TRUE(shown("LeaveMatchPopup"));
    EXPECT_TRUE(textVisible("Your entry fee of 1,000 coins is lost."));
    EXPECT_EQ(scene(), "Game2");
    tapOn("LeaveMatchNoButton");
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("LeaveMatchPopup"));
    EXPECT_EQ(scene(), "Game2");
    // Asked again, the back key is its Stay too; then Leave goes home with the fee spent.
    tapOn("PauseHomeButton");
    stepSeconds(0.5f);
    app().input().pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("LeaveMatchPopup"));
    // The back key closes only the question on top; the pause popup under it stays, so Home can be
    // tapped again.
    EXPECT_TRUE(shown("GamePausedPanel"));
    tapOn("PauseHomeButton");
    stepSeconds(0.5f);
    tapOn("LeaveMatchYesButton");
    ASSERT_TRUE(waitScene("Home2"));
    // 5000 less room 2's fee of 1,000, which was taken at the start and is not returned on
    // leaving.
    EXPECT_EQ(storedCoins(), 4000.0f);
}

// Off line the same popup says the board waits; a free match leaves at once.
TEST_F(OnlineRooms, AMatchWithNothingAtStakeWaitsAndLeavesWithoutAQuestion) {
    openHome();
    tapOn("ComputerCard");
    tapOn("PlayCpuButton");
    ASSERT_TRUE(waitScene("Game2"));
    stepFrames(2);
    // The counterpart of the paid match: with no coins at stake the tuning button is there.
    EXPECT_TRUE(shown("TuningButton"));
    tapOn("PauseButton");
    stepSeconds(0.6f);
    EXPECT_TRUE(textVisible("The board waits for you."));
    // Home2 is reached without a tap on any answer button, which shows that no question stood in
    // the way.
    tapOn("PauseHomeButton");
    ASSERT_TRUE(waitScene("Home2"));
}
}  // namespace
