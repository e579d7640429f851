// The numbers the game reads back from the store, each written damaged the ways a foreign or
// broken file can hold it: read as the default, named once a run in the log, and a sound value
// read as it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/levels/level_manager.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/stored_numbers.h"
#include "game/shop/shop_items.h"
#include "tests/support/game_fixture.h"

namespace {

using quorvel::Constants;
using quorvel::crossScene;
using quorvel::LevelManager;

using StoredNumbers = game_test::GameFixture;

// The search restarts one character past each hit, so n counts the places where `what` begins, and
// an empty log gives 0.
int timesIn(const std::string& log, const std::string& what) {
    int n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
}

// Sets the index before asking, so the answer depends on the ItemStriker_3 key that its case
// writes.
bool striker3Bought() {
    quorvel::ShopItem item(quorvel::ShopKind::STRIKER);
    item.index = 3;
    return item.isBought();
}

// Every case runs the same steps in one app: damage, two reads, a sound value, a missing key. It
// ends with its key deleted, so the second levelOn and stars_3 cases start clean.
TEST_F(StoredNumbers, ABadValueIsReadAsItsDefaultAndNamedOnceARun) {
    struct Case {
        const char* key;
        // Writes a value of the wrong type or out of range. The text "12" under levelOn is damage
        // although it spells a number, and so is the float 2.0 under stars_3.
        std::function<void(engine::PrefStore&)> damage;
        std::function<void(engine::PrefStore&)> sound;
        // Gives an int whatever the stored type, so one comparison fits all cases. The reward case
        // uses std::stoi, which throws if "yes" comes through unread.
        std::function<int()> read;
        int def;
        int soundValue;
    } cases[] = {
        {"levelOn", [](auto& p) { p.setInt("levelOn", -5); },
         [](auto& p) { p.setInt("levelOn", 3); }, [] { return LevelManager::getCurrentLevelOn(); },
         0, 3},
        {"levelOn", [](auto& p) { p.setString("levelOn", "12"); },
         [](auto& p) { p.setInt("levelOn", 12); }, [] { return LevelManager::getCurrentLevelOn(); },
         0, 12},
        {"stars_3", [](auto& p) { p.setFloat("stars_3", 2.0f); },
         [](auto& p) { p.setInt("stars_3", 2); }, [] { return LevelManager::getStarsForLevel(3); },
         0, 2},
        {"stars_3", [](auto& p) { p.setInt("stars_3", 4); },
         [](auto& p) { p.setInt("stars_3", 3); }, [] { return LevelManager::getStarsForLevel(3); },
         0, 3},
        {"totalPlayed", [](auto& p) { p.setInt("totalPlayed", -1); },
         [](auto& p) { p.setInt("totalPlayed", 9); },
         [] { return crossScene().localStorage().getTotalGamesPlayed(); }, 0, 9},
        {"OC_", [](auto& p) { p.setFloat("OC_", 3.0f); }, [](auto& p) { p.setInt("OC_", 3); },
         [] { return crossScene().localStorage().getOpenCounter(); }, 0, 3},
        {"D_7", [](auto& p) { p.setInt("D_7", 5); }, [](auto& p) { p.setInt("D_7", 1); },
         [] { return crossScene().localStorage().isDay7Logged(); }, Constants::LOGGED_FALSE,
         Constants::LOGGED_TRUE},
        {"ItemStriker_3", [](auto& p) { p.setInt("ItemStriker_3", 7); },
         [](auto& p) { p.setInt("ItemStriker_3", Constants::ITEM_UNLOCKED); },
         [] { return static_cast<int>(striker3Bought()); }, 0, 1},
        {"REWARD_ITEM2_CLAIMED", [](auto& p) { p.setString("REWARD_ITEM2_CLAIMED", "yes"); },
         [](auto& p) { p.setString("REWARD_ITEM2_CLAIMED", "1"); },
         [] { return std::stoi(crossScene().localStorage().getRewardItemClaimed(1)); }, 0, 1},
        {"tutorialShown", [](auto& p) { p.setString("tutorialShown", "2"); },
         [](auto& p) { p.setString("tutorialShown", "1"); },
         [] { return static_cast<int>(quorvel::readStoredSwitch("tutorialShown", false)); }, 0, 1},
    };
    makeApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto& prefs = crossScene().prefs();
        // Without this the second case of a repeated key would find it already told and log no
        // warning.
        crossScene().localStorage().badStoredTold.clear();  // as a new run
        engine::log::clearRecent();
        c.damage(prefs);
        EXPECT_EQ(c.read(), c.def);
        // Read again so that the count below proves the second read gave the default without a
        // second warning.
        EXPECT_EQ(c.read(), c.def);
        const std::string log = engine::log::recent(200);
        // Matches only up to "holds", since the text after it depends on the damage.
        EXPECT_EQ(timesIn(log, "[warning] stored \"" + std::string(c.key) + "\" holds"), 1) << log;
        c.sound(prefs);
        EXPECT_EQ(c.read(), c.soundValue);
        prefs.deleteKey(c.key);
        EXPECT_EQ(c.read(), c.def) << "a missing key is its default";
        // Counts warnings about any key, so one raised by the sound or the missing read would make
        // it 2.
        EXPECT_EQ(timesIn(engine::log::recent(200), "[warning]"), 1) << "only the damage is told";
    }
}

}  // namespace
