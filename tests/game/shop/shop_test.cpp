// The shop screen, reached through the developer switch, as a player uses it: tabs, tier pages,
// buying and equipping by taps, with the coins and the stored keys behind them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/input.h"
#include "engine/storage/storage_test_util.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/shop/shop_manager.h"
#include "tests/game/menus/menus_test_support.h"
#include "tests/support/stored_coins.h"

namespace {

using quorvel::ShopManager;

class Shop : public menus_test::MenusFixture {
  protected:
    void TearDown() override {
        ShopManager::developerEntry = false;
        MenusFixture::TearDown();
    }
    void openShop() {
        ShopManager::developerEntry = true;
        openHome();
        tapOn("ShopButton");
        ASSERT_TRUE(shown("ShopPanel"));
    }
    static std::string tab(const std::string& kind) {
        return kind == "striker" ? "ShopPanel/StrikerScroll"
               : kind == "board" ? "ShopPanel/BoardsScroll"
                                 : "ShopPanel/PucksScroll";
    }
    // The cell of running index `index` of a kind; its tier page is brought up first.
    std::string item(const std::string& kind, int index) {
        const int tier = index / 6 + 1;
        const std::string page = tab(kind) + "/Tier" + std::to_string(tier);
        if (kind == "striker") tapOn("StrikersTab");
        if (kind == "board") tapOn("BoardsTab");
        if (kind == "puck") tapOn("PucksTab");
        for (int i = 0; i < 8 && !shown(page); ++i) tapOn(tab(kind) + "/PrevTierButton");
        for (int i = 0; i < 8 && !shown(page); ++i) tapOn(tab(kind) + "/NextTierButton");
        return page + "/Item" + std::to_string(index % 6 + 1);
    }
    void tapItem(const std::string& kind, int index) { tapOn(item(kind, index)); }
    bool marker(const std::string& kind, int index, const char* part) {
        return shown(item(kind, index) + "/" + part);
    }
    std::string text(const std::string& path) {
        return find(path)->getComponent<engine::Text>()->text;
    }
    double coins() { return game_test::storedCoinsIn(prefs(), quorvel::Constants::DEFAULT_COINS); }
    int filledSlots(const std::string& cell, const char* bar) {
        int n = 0;
        for (int i = 1; i <= 6; ++i) {
            auto* img =
                find(cell + "/" + bar + "/Slot" + std::to_string(i))->getComponent<engine::Image>();
            n += img->color == engine::Color::rgb(0xF5B700) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Shop, WithoutTheDeveloperSwitchTheEntryOnlySaysUnavailable) {
    openHome();
    tapOn("ShopButton");
    EXPECT_TRUE(textVisible("Shop Unavailable"));
    EXPECT_FALSE(shown("ShopPanel"));
}

TEST_F(Shop, TheTabsShowOneKindEachAndTintTheChosenButton) {
    openShop();
    struct Case {
        const char* button;
        const char* content;
    } cases[] = {{"BoardsTab", "BoardsScroll"},
                 {"PucksTab", "PucksScroll"},
                 {"StrikersTab", "StrikerScroll"}};
    EXPECT_TRUE(shown("ShopPanel/StrikerScroll")) << "the shop opens on the strikers";
    // Strikers come last because the shop opens on them. By then another tab is showing, so their
    // tap has a real change to make.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapOn(c.button);
        // Comparing shown() with the expected truth value checks in one go that the chosen list is
        // visible and the other two are hidden. The std::string makes the comparison one of text,
        // not of pointers.
        for (const char* content : {"StrikerScroll", "BoardsScroll", "PucksScroll"})
            EXPECT_EQ(shown(std::string("ShopPanel/") + content),
                      content == std::string(c.content));
        for (const char* b : {"StrikersTab", "BoardsTab", "PucksTab"}) {
            const engine::Color tint = find(b)->getComponent<engine::Image>()->color;
            EXPECT_EQ(tint == engine::Color::white(), b == std::string(c.button)) << b;
        }
    }
}

// The first item of each kind is the player's from the start: it shows EQUIPPED and no BUY or
// price; equipped away and tapped again, it is equipped for nothing.
TEST_F(Shop, OnAFreshInstallTheFirstItemOfEachKindIsThePlayersAndEquipped) {
    openShop();
    struct Case {
        const char* kind;
        const char* equippedKey;
        int other;  // a bought item to equip instead
        const char* otherKey;
    } cases[] = {{"striker", "strikerEquipped", 1, "ItemStriker_1"},
                 {"board", "boardEquipped", 1, "ItemBoard_1"},
                 {"puck", "puckEquipped", 1, "ItemPuck_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(marker(c.kind, 0, "Equipped"));
        EXPECT_FALSE(marker(c.kind, 0, "Buy")) << "an equipped item is not for sale";
        EXPECT_FALSE(marker(c.kind, 0, "Price"));
        const float before = coins();
        tapItem(c.kind, 0);
        EXPECT_EQ(coins(), before);
        EXPECT_TRUE(marker(c.kind, 0, "Equipped"));
        EXPECT_FALSE(marker(c.kind, 0, "Buy"));
        EXPECT_EQ(prefs().getInt(c.equippedKey, -1), 0);
        // Another one bought and equipped: the first shows neither marker, and comes back free.
        prefs().setInt(c.otherKey, 200);
        tapItem(c.kind, c.other);
        EXPECT_TRUE(marker(c.kind, c.other, "Equipped"));
        EXPECT_FALSE(marker(c.kind, 0, "Equipped"));
        EXPECT_FALSE(marker(c.kind, 0, "Buy"));
        tapItem(c.kind, 0);
        EXPECT_EQ(coins(), before);
        EXPECT_TRUE(marker(c.kind, 0, "Equipped"));
        EXPECT_FALSE(marker(c.kind, c.other, "Equipped"));
        EXPECT_EQ(prefs().getInt(c.equippedKey, -1), 0);
    }
}

TEST_F(Shop, PurchasesTakeTheirPriceOnlyWhenTheCoinsAllowAndNeverEquip) {
    openShop();
    struct Case {
        const char* kind;
        int index;
        const char* key;
        float coinsAfter;
        const char* shown;  // the top bar's coins
        bool bought;
    } cases[] = {{"board", 1, "ItemBoard_1", 2000, "2,000", false},  // 3000: too dear
                 {"puck", 1, "ItemPuck_1", 500, "500", true},        // 1500
                 {"striker", 5, "ItemStriker_5", 0, "0", true},      // 500
                 {"striker", 2, "ItemStriker_2", 0, "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tapItem(c.kind, c.index);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(hub().global_Topbar.txt_CoinValue->text, c.shown);
        EXPECT_EQ(prefs().getInt(c.key, 404), c.bought ? 200 : 404);
        EXPECT_EQ(marker(c.kind, c.index, "Buy"), !c.bought);
        EXPECT_FALSE(marker(c.kind, c.index, "Equipped")) << "buying does not equip";
    }
    EXPECT_FALSE(prefs().hasKey("puckEquipped"));
    // A second tap on a bought item equips it; the marker leaves the old one.
    tapItem("puck", 1);
    EXPECT_EQ(prefs().getInt("puckEquipped", -1), 1);
    EXPECT_TRUE(marker("puck", 1, "Equipped"));
    EXPECT_FALSE(marker("puck", 0, "Equipped"));
    tapItem("striker", 5);
    EXPECT_EQ(prefs().getInt("strikerEquipped", -1), 5);
    EXPECT_TRUE(marker("striker", 5, "Equipped"));
    EXPECT_FALSE(marker("striker", 0, "Equipped"));
    // An item not bought cannot be equipped.
    tapItem("board", 1);
    EXPECT_FALSE(prefs().hasKey("boardEquipped"));
}

// A purchase on a full disk: the coins and the striker are written together and that write fails
// at its commit. This run goes on with the striker bought, the player is told on stepping back
// home that progress is not saved, and the next start has neither the striker nor a coin less.
TEST_F(Shop, APurchaseThatCannotBeSavedSaysSoAndIsWholeOrAbsentAfterARestart) {
    openShop();
    stepSeconds(1.5f);  // the start's count-down, written every frame, has run out
    ASSERT_TRUE(prefs().durable());
    {
        storage_test::FileSizeLimit full(std::filesystem::file_size(dataDir() / "prefs.db-wal"));
        tapItem("striker", 5);  // 500 of the 2,000
    }
    EXPECT_EQ(prefs().getInt("ItemStriker_5", 404), 200);
    EXPECT_EQ(coins(), 1500);
    EXPECT_FALSE(prefs().durable());
    EXPECT_FALSE(textVisible("Progress Not Saved"));

    app().input().pressBack();
    stepSeconds(0.4f);
    ASSERT_TRUE(shown("HomePanel"));
    EXPECT_TRUE(textVisible("Progress Not Saved"));
    EXPECT_TRUE(textVisible("Your progress cannot be saved"));

    restartToHome();
    EXPECT_EQ(coins(), 2000);
    EXPECT_EQ(prefs().getInt("ItemStriker_5", 404), 404);
}

TEST_F(Shop, TiersNameTheirClassFillTheirBarsAndOnlyPuckTiersPastOneAreLocked) {
    openShop();
    struct Case {
        int index;
        const char* name;
        const char* type;
        int slots;
        const char* price;
    } cases[] = {{0, "Striker1", "STANDARD", 1, "0"},
                 {7, "Striker8", "MOON", 2, "700"},
                 {29, "Striker30", "DRAGON", 5, "2,900"},
                 {30, "Striker31", "ELITE", 6, "3,000"}};  // past tier 5: the screen's own label
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cell = item("striker", c.index);
        EXPECT_EQ(text(cell + "/Name"), c.name);
        EXPECT_EQ(text(cell + "/Type"), c.type);
        EXPECT_EQ(text(cell + "/Price/Value"), c.price);
        for (const char* bar : {"Power", "Aim", "Time"}) EXPECT_EQ(filledSlots(cell, bar), c.slots);
    }
    EXPECT_EQ(text("ShopPanel/StrikerScroll/Tier6/TierHeader"), "STRIKER TIER - 6");
    struct Tier {
        const char* kind;
        const char* page;
        bool locked;
    } tiers[] = {{"striker", "ShopPanel/StrikerScroll/Tier2", false},
                 {"board", "ShopPanel/BoardsScroll/Tier2", false},
                 {"puck", "ShopPanel/PucksScroll/Tier1", false},
                 {"puck", "ShopPanel/PucksScroll/Tier2", true}};
    for (const Tier& t : tiers) {
        SCOPED_TRACE(t.page);
        item(t.kind, std::string(t.page).back() == '2' ? 6 : 0);
        EXPECT_EQ(shown(std::string(t.page) + "/Locked"), t.locked);
    }
    EXPECT_EQ(text(item("puck", 7) + "/Name"), "Set 8");
    // The overlay takes the tap: a locked set is not bought through it.
    tapItem("puck", 7);
    EXPECT_EQ(prefs().getInt("ItemPuck_7", 404), 404);
    EXPECT_EQ(coins(), 2000.0f);
}

}  // namespace
