// The player record as a player meets it: the made-up name and picture of a first start, the coin
// balance that every operation reads from the store first, and the guest picture drawn afresh
// each time the two-player screen opens without being stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/ui_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::Coins;
using quorvel::Constants;
using quorvel::kMaxCoins;

class PlayerRecord : public menus_test::MenusFixture {
  protected:
    std::string textOf(const std::string& path) {
        engine::Object* o = find(path);
        if (!o) return "<missing " + path + ">";
        auto* t = o->getComponent<engine::Text>();
        return t ? t->text : "<no text>";
    }
};

// The first word and the last word of a made-up name: each from its list, never the list's last.
bool madeUpName(const std::string& name) {
    // The bound f + 1 < size() leaves out the last word and also holds for an empty list, where
    // size() - 1 would wrap round to a huge number. When no last word fits the rest, the outer
    // loop goes on, so a first word that is the start of another cannot spoil the search.
    for (std::size_t f = 0; f + 1 < Constants::namesFirst.size(); ++f) {
        const std::string first = Constants::namesFirst[f];
        if (name.rfind(first, 0) != 0) continue;
        // The rest must equal a last word exactly, so a space between the two would have to belong
        // to one of the listed words.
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
        double stored;  // < 0: never written (kept as an earlier build did, a float)
        bool lose;
        Coins amount;
        bool ok;
        Coins after;
        const char* shown;  // the top bar's text
    } cases[] = {
        {"gain on a fresh install", -1, false, 150, true, 2150, "2,150"},
        {"lose all of it", 2000, true, 2000, true, 0, "0"},
        {"lose one coin too many", 2000, true, 2001, false, 2000, "2,000"},
        {"lose from a fresh install", -1, true, 500, true, 1500, "1,500"},
        {"gain far past a million", 1e7, false, 10'000'000, true, 20'000'000, "20,000,000"},
        {"one coin past the float's whole numbers", 16'777'216, false, 1, true, 16'777'217,
         "16,777,217"},
        {"gain up to the cap", 1'999'999'990, false, 100, true, kMaxCoins, "2,000,000,000"},
        {"lose from an old float balance", 16'777'216, true, 16'777'215, true, 1, "1"}};
    openHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored >= 0)
            prefs().setFloat(Constants::KEY_PLAYER_COIN, static_cast<float>(c.stored));
        else
            prefs().deleteKey(Constants::KEY_PLAYER_COIN);
        auto& record = hub().playerData;
        record.playerCoin = 12345;  // stale: the store is the authority
        bool ok = true;
        if (c.lose)
            ok = record.LoseCash(c.amount);
        else
            record.GainCoin(c.amount);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            // Kept exact, as an int.
            ASSERT_EQ(prefs().typeOf(Constants::KEY_PLAYER_COIN), engine::PrefStore::Type::Int);
            EXPECT_EQ(prefs().getInt(Constants::KEY_PLAYER_COIN), c.after);
        }
        EXPECT_EQ(record.playerCoin, c.after);
        EXPECT_EQ(quorvel::storedCoins(), c.after);
        stepFrames(1);
        EXPECT_TRUE(textVisible(c.shown)) << "the top bar follows: " << c.shown;
    }
}

// A balance the game cannot have written (not finite, below none, past the cap, of another type)
// is named in the log and read as the default 2000: the top bar never shows "nan", and a room's
// fee or a price is weighed against 2000, not against NaN (which no comparison refuses).
TEST_F(PlayerRecord, ADamagedBalanceIsNamedInTheLogAndReadAsTheDefault) {
    struct Case {
        const char* what;
        std::function<void(engine::PrefStore&)> store;
    } cases[] = {
        {"NaN", [](auto& p) { p.setFloat("PlayerCoin", std::nanf("")); }},
        {"infinity", [](auto& p) { p.setFloat("PlayerCoin", INFINITY); }},
        {"minus infinity", [](auto& p) { p.setFloat("PlayerCoin", -INFINITY); }},
        {"a negative float", [](auto& p) { p.setFloat("PlayerCoin", -5.0f); }},
        {"a negative int", [](auto& p) { p.setInt("PlayerCoin", -3); }},
        {"an int past the cap", [](auto& p) { p.setInt("PlayerCoin", 2'000'000'001); }},
        {"text", [](auto& p) { p.setString("PlayerCoin", "lots"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHome({}, [&] { c.store(prefs()); });
        stepFrames(1);
        EXPECT_EQ(hub().playerData.playerCoin, 2000);
        EXPECT_EQ(textOf("TopBar/CoinPill/CoinValue"), "2,000");
        const std::string log = engine::log::recent(400);
        EXPECT_NE(log.find("[warning] stored \"PlayerCoin\" holds"), std::string::npos) << log;
        // A fee weighed against the default, and the balance stored whole afterwards.
        EXPECT_TRUE(hub().playerData.LoseCash(400));
        EXPECT_EQ(prefs().getInt(Constants::KEY_PLAYER_COIN, -1), 1600);
        EXPECT_FALSE(hub().playerData.LoseCash(1601));
        endRun();
    }
}

// Earlier builds had no upper limit: a float balance past the cap is the player's and is kept at
// the cap (logged), not taken for damage.
TEST_F(PlayerRecord, AnOldFloatBalancePastTheCapIsKeptAtTheCap) {
    openHome({}, [&] { prefs().setFloat(Constants::KEY_PLAYER_COIN, 3e9f); });
    stepFrames(1);
    EXPECT_EQ(hub().playerData.playerCoin, kMaxCoins);
    EXPECT_EQ(textOf("TopBar/CoinPill/CoinValue"), "2,000,000,000");
    EXPECT_NE(engine::log::recent(400).find("[warning] coins: the stored balance"),
              std::string::npos);
    hub().playerData.GainCoin(500);
    EXPECT_EQ(prefs().getInt(Constants::KEY_PLAYER_COIN, -1), kMaxCoins);
    EXPECT_TRUE(hub().playerData.LoseCash(1));
    EXPECT_EQ(prefs().getInt(Constants::KEY_PLAYER_COIN, -1), kMaxCoins - 1);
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
        // The files count from 1, so picture 0 is avatar_1. The ".svg" in the search keeps a name
        // such as avatar_10.svg from matching.
        EXPECT_EQ(guest.find("avatar_1.svg"), std::string::npos) << "picture 0 is never drawn";
        guests.insert(guest);
        tapOn("BackButton");
    }
    EXPECT_GT(guests.size(), 1u) << "opening the screen again can show another guest";
    EXPECT_FALSE(prefs().hasKey("guestAvatar"));
    EXPECT_FALSE(prefs().hasKey("GuestAvatar"));
}

}  // namespace
