// How coins read on screen: whole numbers grouped by thousands at every size the stored balance
// can hold, the same on the top bar, the reward cards, the result screen and the shop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/text.h"
#include "game/menus/ui_manager.h"
#include "game/player/coin_text.h"
#include "game/player/constants.h"
#include "game/player/stored_numbers.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::coinText;
using quorvel::Constants;

TEST(CoinText, WholeCoinsGroupedByThousandsAtEverySize) {
    struct Case {
        double coins;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {2000, "2,000"},
        {20500, "20,500"},
        {999999, "999,999"},
        {1e6, "1,000,000"},
        {1234567, "1,234,567"},
        {16777216, "16,777,216"},                        // 2^24: past it a float skips
        {static_cast<float>(123456789), "123,456,792"},  // the float it is stored as
        {static_cast<float>(1e12), "999,999,995,904"},   // exactly that float's value
        {2150.7, "2,150"},                               // no part of a coin
        {-1500, "-1,500"},                               // a damaged store, shown as it is
        {-0.5, "0"},
        {std::numeric_limits<float>::max(),
         "340,282,346,638,528,859,811,704,183,484,516,925,440"},  // the largest stored value
        {std::numeric_limits<double>::infinity(),
         "340,282,346,638,528,859,811,704,183,484,516,925,440"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(coinText(c.coins), c.text);
    }
    // A rolling counter's frames are digits already.
    EXPECT_EQ(coinText(std::string("1000")), "1,000");
    EXPECT_EQ(coinText(std::string("20000")), "20,000");
    EXPECT_EQ(coinText(std::string("-12345")), "-12,345");
    EXPECT_EQ(coinText(std::string("")), "");
    EXPECT_EQ(coinText(std::string("12a4")), "12a4");
}

class CoinsOnScreen : public menus_test::MenusFixture {
  protected:
    std::string topBar() { return hub().global_Topbar.txt_CoinValue->text; }
};

TEST_F(CoinsOnScreen, ABalanceOfAMillionOrMoreReadsInFullOnTheTopBarAndAfterAReward) {
    struct Case {
        int stored;
        const char* shown;
        const char* afterFreeCard;  // 500 more
        bool besideTheTitle;        // the coin pill leaves the game's name its room
    } cases[] = {
        {1234567, "1,234,567", "1,235,067", true},
        {999999, "999,999", "1,000,499", true},
        {16'777'217, "16,777,217", "16,777,717" /* exact, past a float's whole numbers */, true},
        // The largest balance kept: a reward on top of it stops there.
        {static_cast<int>(quorvel::kMaxCoins), "2,000,000,000", "2,000,000,000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        openHome({}, [&] { prefs().setInt(Constants::KEY_PLAYER_COIN, c.stored); });
        stepFrames(1);
        EXPECT_EQ(topBar(), c.shown);
        EXPECT_TRUE(textVisible(c.shown));
        EXPECT_EQ(shown("GameTitle"), c.besideTheTitle) << "a long balance takes the title's room";
        tapOn("RewardsButton");
        stepSeconds(0.6f);
        EXPECT_TRUE(textVisible("10,000")) << "the fifth card's coins";
        tapOn("RewardsPopup/Bg/RewardCard1/CollectButton");
        stepSeconds(1.0f);
        EXPECT_EQ(topBar(), c.afterFreeCard);
        endRun();
    }
}

TEST_F(CoinsOnScreen, TheResultScreenGroupsItsRewardToo) {
    openHome();
    auto& ls = quorvel::crossScene().localStorage();
    ls.game_Mode = quorvel::GAME_MODE::CHALLENGE;
    ls.setGameoverParams(quorvel::GAME_MODE::CHALLENGE, quorvel::TURN::PLAYER_1, 0, 0, 0,
                         3 * 716 * 10, 716, 3);
    hub().uiManager->showGameOverScreen();
    ASSERT_TRUE(waitScene("SceneOver"));
    stepSeconds(2.6f);
    EXPECT_EQ(find("CoinsValue")->getComponent<engine::Text>()->text, "21,480");
}

}  // namespace
