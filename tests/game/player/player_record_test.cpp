// The player record as a player meets it: the made-up name and picture of a first start, the coin
// balance that every operation reads from the store first, and the guest picture drawn afresh
// each time the two-player screen opens without being stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/ui/image.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::Constants;

using PlayerRecord = menus_test::MenusFixture;

// The first word and the last word of a made-up name: each from its list, never the list's last.
bool madeUpName(const std::string& name) {
    for (std::size_t f = 0; f + 1 < Constants::namesFirst.size(); ++f) {
        const std::string first = Constants::namesFirst[f];
        if (name.rfind(first, 0) != 0) continue;
        const std::string rest = name.substr(first.size());
        for (std::size_t l = 0; l + 1 < Constants::namesLast.size(); ++l)
            if (rest == Constants::namesLast[l]) return true;
    }
    return false;
}

TEST_F(PlayerRecord, AFirstStartMakesUpANameAndAPictureAndShows2000Coins) {
    std::set<std::string> names;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        openHome({540, 960, seed, false});
        stepFrames(2);
        const std::string name = prefs().getString(Constants::KEY_PLAYER_NAME);
        EXPECT_TRUE(madeUpName(name)) << name;
        names.insert(name);
        const std::string avatar = prefs().getString(Constants::KEY_PLAYER_AVATAR);
        ASSERT_EQ(avatar.size(), 1u) << avatar;
        EXPECT_TRUE(avatar[0] >= '1' && avatar[0] <= '9') << "picture 0 is never drawn: " << avatar;
        EXPECT_TRUE(textVisible(name) || hub().playerData.playerName == name);
        EXPECT_TRUE(textVisible("2,000")) << "the top bar's coins";
        EXPECT_FALSE(prefs().hasKey(Constants::KEY_PLAYER_COIN))
            << "the default balance is not written until coins change";
        endRun();
    }
    EXPECT_GT(names.size(), 1u) << "the name is drawn, not fixed";
}

TEST_F(PlayerRecord, CoinOperationsReadTheStoreFirstAndRefuseWhatIsNotThere) {
    struct Case {
        const char* what;
        float stored;  // < 0: never written
        bool lose;
        float amount;
        bool ok;
        float after;
        const char* shown;  // the top bar's text
    } cases[] = {{"gain on a fresh install", -1.0f, false, 150.0f, true, 2150.0f, "2,150"},
                 {"lose all of it", 2000.0f, true, 2000.0f, true, 0.0f, "0"},
                 {"lose half a coin too many", 2000.0f, true, 2000.5f, false, 2000.0f, "2,000"},
                 {"lose from a fresh install", -1.0f, true, 500.0f, true, 1500.0f, "1,500"},
                 {"gain with no upper limit", 1e7f, false, 1e7f, true, 2e7f, "20,000,000"}};
    openHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored >= 0.0f)
            prefs().setFloat(Constants::KEY_PLAYER_COIN, c.stored);
        else
            prefs().deleteKey(Constants::KEY_PLAYER_COIN);
        auto& record = hub().playerData;
        record.playerCoin = 12345.0f;  // stale: the store is the authority
        bool ok = true;
        if (c.lose)
            ok = record.LoseCash(c.amount);
        else
            record.GainCoin(c.amount);
        EXPECT_EQ(ok, c.ok);
        EXPECT_FLOAT_EQ(prefs().getFloat(Constants::KEY_PLAYER_COIN, -1.0f),
                        c.ok ? c.after : c.stored);
        EXPECT_FLOAT_EQ(record.playerCoin, c.after);
        stepFrames(1);
        EXPECT_TRUE(textVisible(c.shown)) << "the top bar follows: " << c.shown;
    }
}

TEST_F(PlayerRecord, TheTwoPlayerScreenDrawsAGuestPictureEachTimeAndStoresNone) {
    openHome();
    const std::string mine = hub().global_Topbar.avatarProfile->sprite;
    std::set<std::string> guests;
    for (int i = 0; i < 20; ++i) {
        tapOn("LocalCard");
        const std::string guest = hub().uiManager->localP2Img->sprite;
        EXPECT_EQ(hub().uiManager->localP1Img->sprite, mine) << "player 1 keeps their own picture";
        EXPECT_NE(guest.find("art/ui/avatar_"), std::string::npos) << guest;
        EXPECT_EQ(guest.find("avatar_1.svg"), std::string::npos) << "picture 0 is never drawn";
        guests.insert(guest);
        tapOn("BackButton");
    }
    EXPECT_GT(guests.size(), 1u) << "opening the screen again can show another guest";
    EXPECT_FALSE(prefs().hasKey("guestAvatar"));
    EXPECT_FALSE(prefs().hasKey("GuestAvatar"));
}

}  // namespace
