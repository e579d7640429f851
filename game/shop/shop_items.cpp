/*
 * Decides what the shop's stored numbers mean: whether an item is bought, which one is equipped
 * and whether a tier is locked. Keys are built from shopKindInfo plus the item's index or the
 * card's tier, so those fields must be set before a check runs. checkAndUnlock redraws an item
 * from the store, while buyLockedItem and equip change the store and then redraw.
 */
#include "game/shop/shop_items.h"

#include "engine/core/object.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/text.h"
#include "game/player/coin_text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"

namespace quorvel {
namespace {
engine::PrefStore& prefs() {
    return crossScene().prefs();
}
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
// Striker index 7 gives "ItemStriker_7". Saved purchases live under these keys, so changing an
// item's index changes which purchase it reads.
std::string itemKey(const ShopItem& item) {
    return shopKindInfo(item.kind).itemKeyPrefix + std::to_string(item.index);
}
}  // namespace

// The values follow ShopKindInfo's field order, and the tables are static so that the returned
// reference stays valid. With no tier key stored, striker and board tiers are open, whereas for
// pucks only tier 1 is.
const ShopKindInfo& shopKindInfo(ShopKind kind) {
    static const ShopKindInfo striker{Constants::KEY_ITEM_STRIKER_PREFIX,
                                      Constants::ITEM_STRIKER_EQUIPED_KEY,
                                      Constants::KEY_STRIKER_TIER_PREFIX,
                                      "STRIKER TIER - ",
                                      Constants::ITEM_UNLOCKED,
                                      true,
                                      100};
    static const ShopKindInfo board{Constants::KEY_ITEM_BOARD_PREFIX,
                                    Constants::ITEM_BOARD_EQUIPED_KEY,
                                    Constants::KEY_BOARD_TIER_PREFIX,
                                    "BOARD TIER - ",
                                    Constants::ITEM_UNLOCKED,
                                    false,
                                    3000};
    static const ShopKindInfo puck{Constants::KEY_ITEM_PUCK_PREFIX,
                                   Constants::ITEM_PUCK_EQUIPED_KEY,
                                   Constants::KEY_PUCK_TIER_PREFIX,
                                   "PUCK TIER - ",
                                   Constants::ITEM_LOCKED,
                                   true,
                                   1500};
    switch (kind) {
        case ShopKind::STRIKER:
            return striker;
        case ShopKind::BOARD:
            return board;
        case ShopKind::PUCK:
            break;
    }
    return puck;
}

bool ShopItem::isBought() const {
    // The first item of each kind is the one every player starts with (and the one equipped
    // until another is): it is theirs, so it never offers itself for sale.
    if (index == 0) return true;
    return readStoredChoice(itemKey(*this), Constants::ITEM_LOCKED,
                            {Constants::ITEM_LOCKED, Constants::ITEM_UNLOCKED}) !=
           Constants::ITEM_LOCKED;
}

void ShopItem::checkAndUnlock() {
    const bool bought = isBought();
    show(buy, !bought);
    show(priceTag, !bought);
    updateEquipStatus();
    if (txt_Price) txt_Price->text = coinText(price);
}

void ShopItem::updateEquipStatus() {
    // The fallback index 0 matches item 0, which isBought reports as owned, so a new player
    // already has one item of each kind equipped.
    show(equipped,
         readStoredInt(shopKindInfo(kind).equippedKey, 0, 0, Constants::MAX_ITEM_INDEX) == index);
}

void ShopItem::equip() {
    if (!isBought()) {
        show(buy, true);
        show(priceTag, true);
        return;
    }
    prefs().setInt(shopKindInfo(kind).equippedKey, index);
    show(buy, false);
    show(priceTag, false);
    updateEquipStatus();
}

void ShopItem::buyLockedItem() {
    if (isBought()) {
        equip();
        return;
    }
    const Coins coins = storedCoins();
    // Having exactly the price is enough: board 2 costs 2 × 3000 = 6000, so 6500 coins leave 500
    // and 6000 leave 0.
    if (coins < price) return;
    prefs().writeTogether([&] {
        storeCoins(coins - price);
        prefs().setInt(itemKey(*this), Constants::ITEM_UNLOCKED);
    });
    // Hides the sale markers. The equip marker stays where it was, since equippedKey has not
    // changed; a second tap takes the equip branch above.
    checkAndUnlock();
}

template <typename Item>
bool ShopTierCard<Item>::locked() const {
    const ShopKindInfo& info = shopKindInfo(kind());
    // Comes before the store is read, so a stored locked value cannot close tier 1 of strikers or
    // pucks.
    if (info.firstTierOpen && tier == 1) return false;
    return readStoredChoice(info.tierKeyPrefix + std::to_string(tier), info.tierDefault,
                            {Constants::ITEM_LOCKED, Constants::ITEM_UNLOCKED}) !=
           Constants::ITEM_UNLOCKED;
}

template <typename Item>
void ShopTierCard<Item>::checkTierLocked() {
    if (tierHeader) tierHeader->text = shopKindInfo(kind()).tierHeader + std::to_string(tier);
    show(lockedButton, locked());
}

// The member templates are defined in this source file, so each item type needs its instantiation
// here; using a new one without it would fail to link.
template struct ShopTierCard<StrikerItem>;
template struct ShopTierCard<BoardItem>;
template struct ShopTierCard<PuckItem>;

}  // namespace quorvel
