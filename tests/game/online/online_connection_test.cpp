// The connection watch as a player meets it: the "no connection" view where a connection is
// expected, Retry and its made-up connecting view, Play Offline, the rooms' buttons that need
// the internet, the status button, and an online match left for more than a minute.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "game/ui/game_info_banner.h"
#include "tests/game/online/online_test_support.h"

namespace {

using quorvel::crossScene;

// The tests change the network through the platform's override, step a few frames so the watch can
// notice, then read the views, the stored connection state and the coins. The two parameterised
// suites below build on the same helpers.
class ConnectionWatch : public online_test::OnlineFixture {
  protected:
    void setNetwork(engine::NetworkKind kind) { app().platform().reachability().setOverride(kind); }
    // Checks visibility through the whole parent chain as well as the text, because a hidden
    // banner may still hold an earlier message.
    bool banner(const std::string& text) {
        auto* b = hub().alertBanner;
        return b->object().activeInHierarchy() && b->msgText->text == text;
    }
};

TEST_F(ConnectionWatch, TheHomeScreenAsksForAConnectionUntilOneComesBack) {
    openHomeWith(2000);
    EXPECT_FALSE(shown("DisconnectedView"));
    setNetwork(engine::NetworkKind::None);
    stepFrames(2);
    EXPECT_TRUE(shown("DisconnectedView"));
    EXPECT_EQ(crossScene().localStorage().connectionState, quorvel::CONNECTION_STATE::DISCONNECTED);
    // A retry with the network still missing: the connecting view, then the question again.
    tapOn("RetryButton");
    EXPECT_TRUE(shown("ConnectingView"));
    EXPECT_FALSE(shown("DisconnectedView"));
    // The connecting view lasts at most 1.6 s here. With the network still missing, it must give
    // way to the question rather than just close.
    ASSERT_TRUE(stepUntil([&] { return shown("DisconnectedView"); }, 1.6f));
    EXPECT_FALSE(shown("ConnectingView"));
    // The network is back and the retry finds it.
    setNetwork(engine::NetworkKind::Carrier);
    tapOn("RetryButton");
    stepSeconds(1.6f);
    EXPECT_FALSE(shown("ConnectingView"));
    EXPECT_FALSE(shown("DisconnectedView"));
    EXPECT_EQ(crossScene().localStorage().connectionState, quorvel::CONNECTION_STATE::CONNECTED);
    // Opening the rooms shows that the retry restored real use of the connection, and did more
    // than hide the views.
    tapOn("OnlineCard");
    EXPECT_TRUE(shown("MultiplayerPanel"));
}

TEST_F(ConnectionWatch, PlayingOfflineKeepsTheRoomsShutAndOffersTheConnectionWhenItReturns) {
    openHomeWith(2000);
    setNetwork(engine::NetworkKind::None);
    stepFrames(2);
    tapOn("PlayOfflineButton");
    stepSeconds(1.0f);
    EXPECT_FALSE(shown("DisconnectedView"));
    tapOn("OnlineCard");
    ASSERT_TRUE(shown("MultiplayerPanel"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(find("PlayRoomButton" + std::to_string(n))
                         ->getComponent<engine::Button>()
                         ->interactable);
    // Pressed although it is disabled. The six seconds leave room for a delayed opening, and the
    // untouched 2000 coins show that no fee was taken.
    tap(*find("PlayRoomButton1"));
    stepSeconds(6.0f);
    EXPECT_FALSE(shown(online_test::kPanel)) << "a room opened without a connection";
    EXPECT_EQ(storedCoins(), 2000.0f);
    // A local network while offline: the offer shows, and keeps showing.
    setNetwork(engine::NetworkKind::Local);
    stepFrames(2);
    EXPECT_TRUE(shown("ConnectionToast"));
    EXPECT_EQ(textOf("ConnectionToast/Text"), "Internet Available, Connect?");
    // An ordinary status toast is gone after 2.1 s, as the quality test below relies on, so one
    // still showing now is being kept up on purpose.
    stepSeconds(2.1f);
    EXPECT_TRUE(shown("ConnectionToast"));
    // The status button retries; connected again, the rooms open.
    tapOn("StatusButton");
    stepSeconds(1.6f);
    // A successful retry also ends the player's choice to play offline, and the room buttons come
    // back with it.
    EXPECT_FALSE(crossScene().localStorage().hasOptedForOfflinePlay);
    EXPECT_TRUE(find("PlayRoomButton1")->getComponent<engine::Button>()->interactable);
    tapOn("PlayRoomButton1");
    EXPECT_TRUE(shown(online_test::kPanel));
}

TEST_F(ConnectionWatch, TheStatusButtonMakesUpAQualityWhileConnected) {
    openHomeWith(2000);
    tapOn("OnlineCard");
    int good = 0;
    constexpr int kTaps = 60;
    for (int i = 0; i < kTaps; ++i) {
        tapOn("StatusButton");
        const std::string t = textOf("ConnectionToast/Text");
        EXPECT_TRUE(t == "Connection Status: Good" || t == "Connection Status: Poor" ||
                    t == "Connection Status: Weak")
            << t;
        good += t == "Connection Status: Good";
        stepSeconds(2.1f);  // the toast goes, so the next tap shows a fresh one
    }
    // The count must lie between 15 and 45, both excluded. For an even chance the mean is 30 and
    // the standard deviation about 3.9, so a chance failure is rare while a constant answer always
    // fails.
    EXPECT_GT(good, kTaps / 4);
    EXPECT_LT(good, kTaps * 3 / 4);
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct QuietCase {
    const char* name;
    quorvel::GAME_MODE mode;
};

class QuietWithoutNetwork : public ConnectionWatch,
                            public ::testing::WithParamInterface<QuietCase> {};

// The network goes only once the match has been launched. Two seconds is far longer than the two
// frames the home screen needs to put up its view.
TEST_P(QuietWithoutNetwork, MatchesThatNeedNoConnectionShowNothing) {
    launch({.mode = GetParam().mode});
    setNetwork(engine::NetworkKind::None);
    stepSeconds(2.0f);
    EXPECT_FALSE(shown("DisconnectedView"));
    EXPECT_EQ(scene(), "Game2");
}

INSTANTIATE_TEST_SUITE_P(Modes, QuietWithoutNetwork,
                         ::testing::Values(QuietCase{"Computer", quorvel::GAME_MODE::CPU},
                                           QuietCase{"Local", quorvel::GAME_MODE::LOCAL},
                                           QuietCase{"Practice", quorvel::GAME_MODE::PRACTICE}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two cases sit on either side of the limit: exactly 60 s away keeps the match, 61 s loses it.
struct AwayCase {
    const char* name;
    double seconds;
    bool lost;
};

class AwayFromAnOnlineMatch : public ConnectionWatch,
                              public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AwayFromAnOnlineMatch, MoreThanAMinuteLosesTheMatch) {
    const AwayCase& c = GetParam();
    openHomeWith(2000);
    openRooms();
    pickRoom(1);
    ASSERT_TRUE(waitMatch());
    stepSeconds(1.5f);
    // With the clock frozen, the time away is what advance adds below. Real time running on top
    // could push the 60 s case over the limit.
    app().runtime().clock().freeze(true);
    app().input().focusChanged(false);
    // This frame lets the game handle the loss of focus before the time jumps. Without it, both
    // focus changes would arrive in the same frame.
    stepFrames(1);
    app().runtime().clock().advance(c.seconds);
    app().input().focusChanged(true);
    stepFrames(2);
    if (c.lost) {
        EXPECT_TRUE(banner("Match Lost! Due to Inactivity"));
        ASSERT_TRUE(waitScene("Home2", 3.0f));
        EXPECT_FALSE(crossScene().localStorage().isOnlineMatch);
        // 2000 less the first room's fee of 400.
        EXPECT_EQ(storedCoins(), 1600.0f) << "the fee stays spent, no prize";
    } else {
        // A short absence goes through the same connecting view as Retry, and then the match
        // carries on where it was.
        EXPECT_TRUE(shown("ConnectingView"));
        stepSeconds(1.6f);
        EXPECT_FALSE(shown("ConnectingView"));
        EXPECT_EQ(scene(), "Game2");
        EXPECT_TRUE(crossScene().localStorage().isOnlineMatch);
    }
}

INSTANTIATE_TEST_SUITE_P(Absences, AwayFromAnOnlineMatch,
                         ::testing::Values(AwayCase{"SixtySeconds", 60.0, false},
                                           AwayCase{"SixtyOneSeconds", 61.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {
// The back key on the online screens: "No Internet Connection" answers as Play Offline, the
// search is left as its Home button leaves it (before "OPPONENT FOUND", for nothing), and the
// result over the board goes home; none of them stacks another question on top.
TEST_F(ConnectionWatch, TheBackKeyAnswersTheOnlineScreensAsTheirOwnButtons) {
    openHomeWith(5000);
    setNetwork(engine::NetworkKind::None);
    stepFrames(2);
    ASSERT_TRUE(shown("DisconnectedView"));
    app().input().pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown("DisconnectedView"));
    EXPECT_FALSE(shown("ExitPopup"));
    EXPECT_TRUE(crossScene().localStorage().hasOptedForOfflinePlay);

    setNetwork(engine::NetworkKind::Local);
    crossScene().localStorage().hasOptedForOfflinePlay = false;
    stepFrames(2);
    openRooms();
    pickRoom(1);
    stepSeconds(1.0f);
    ASSERT_TRUE(shown(online_test::kPanel));
    ASSERT_FALSE(found());
    app().input().pressBack();
    stepSeconds(0.5f);
    EXPECT_FALSE(shown(online_test::kPanel));
    EXPECT_TRUE(shown("HomePanel")) << "the search is left as its Home button leaves it";
    EXPECT_EQ(storedCoins(), 5000.0f) << "leaving before the opponent is found costs nothing";

    openRooms();
    pickRoom(1);
    ASSERT_TRUE(waitMatch());
    endMatch(true);
    ASSERT_TRUE(stepUntil([&] { return shown(online_test::kPanel); }, 5.0f)) << "no result";
    app().input().pressBack();
    ASSERT_TRUE(waitScene("Home2"));
    stepFrames(2);
    EXPECT_TRUE(shown("HomePanel"));
    EXPECT_FALSE(shown("GamePausedPanel"));
}
}  // namespace
