#pragma once
// The shop's items and tier cards. Items of one kind are numbered in one running index across
// all tiers (6 × (tier − 1) + position − 1); the price follows from the index. An item is bought
// once ("ItemStriker_" + index and its kin hold ITEM_UNLOCKED); a bought item can be equipped,
// which stores its index under the kind's equipped key. Item 0 of each kind is the player's from
// the start.
#include <array>
#include <string>

#include "game/shop/shop_slots.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace quorvel {

enum class ShopKind { STRIKER, BOARD, PUCK };

// What differs between the three kinds: keys, prices and texts.
struct ShopKindInfo {
    const char* itemKeyPrefix;
    const char* equippedKey;
    const char* tierKeyPrefix;
    const char* tierHeader;
    int tierDefault;     // a tier key's value when absent
    bool firstTierOpen;  // tier 1 counts as open whatever is stored
    int pricePerIndex;
};
const ShopKindInfo& shopKindInfo(ShopKind kind);

// What the three item kinds share. The kinds' own names of the fields: strikerIndex, boardIndex
// and puckIndex are `index`; strikerPrice, boardPrice and puckPrice are `price`.
struct ShopItem {
    explicit ShopItem(ShopKind k) : kind(k) {}
    virtual ~ShopItem() = default;

    ShopKind kind;
    int index = 0;
    int price = 0;
    engine::Button* button = nullptr;    // the tap on the item
    engine::Object* equipped = nullptr;  // marker on the equipped item
    engine::Object* buy = nullptr;       // buy marker, shown while not bought
    engine::Object* priceTag = nullptr;  // price tag, shown while not bought
    engine::Text* txt_Price = nullptr;   // the price text

    bool isBought() const;
    // Buy marker and price tag follow the stored state; then the equip marker; then the price.
    void checkAndUnlock();
    void updateEquipStatus();
    // A bought item becomes the kind's equipped one; one not bought shows its buy marker.
    void equip();
    // Equips a bought item; otherwise buys it when the coins allow (coins and the bought mark in
    // one store transaction). Too few coins: nothing happens. Buying does not equip.
    void buyLockedItem();
};

struct StrikerItem : ShopItem {
    StrikerItem() : ShopItem(ShopKind::STRIKER) {}
    engine::Image* strikerImage = nullptr;
    engine::Text* txt_Striker = nullptr;
    engine::Text* txt_StrikerType = nullptr;
    QualitySlots powerSlot, aimSlot, timeSlot;
};

struct BoardItem : ShopItem {
    BoardItem() : ShopItem(ShopKind::BOARD) {}
    engine::Image* boardImage = nullptr;
};

struct PuckItem : ShopItem {
    PuckItem() : ShopItem(ShopKind::PUCK) {}
    engine::Text* txt_Puck = nullptr;
    PuckSlot puckSlot;
};

// One tier: a locked overlay, six items and a header.
template <typename Item>
struct ShopTierCard {
    int tier = 1;
    engine::Object* root = nullptr;
    engine::Object* lockedButton = nullptr;
    std::array<Item, 6> items{};
    engine::Text* tierHeader = nullptr;

    ShopKind kind() const { return items[0].kind; }
    void checkTierLocked();
    bool locked() const;
};

using ShopStrikerCard = ShopTierCard<StrikerItem>;
using ShopBoardCard = ShopTierCard<BoardItem>;
using ShopPucksCard = ShopTierCard<PuckItem>;

}  // namespace quorvel
