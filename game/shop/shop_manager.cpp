/*
 * Fills the shop's three tabs from the store and handles taps on their items. onEnable and each
 * tap run setUpShop, which numbers every card and item, redraws it and attaches its click listener
 * again. A tap goes through the kind's button action to itemTapped, which buys or equips in the
 * store and then redraws from there. The cards keep no bought or equipped state of their own, so
 * the store decides what they show.
 */
#include "game/shop/shop_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/player_data.h"
#include "game/player/sound_gate.h"

namespace quorvel {

bool ShopManager::developerEntry = false;

namespace {
// A pointer that was not set is skipped, so a panel may lack some of its parts.
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
void tint(engine::Image* i, engine::Color c) {
    if (i) i->color = c;
}
// The picture an item's card shows (see ItemPictureChooser); empty for an empty list.
const std::string& shown(ItemPictureChooser& chooser, const std::vector<std::string>& list,
                         int index) {
    // Static because a reference is returned: a plain local string would be gone by the time the
    // caller reads it.
    static const std::string none;
    const int i = chooser.choose(list, index);
    return i < 0 ? none : list[static_cast<std::size_t>(i)];
}
}  // namespace

void ShopManager::awake() {
    audioSource_ = &object().addComponent<engine::AudioSource>();
    buttonClickClip_ = loadClip(std::string("Sounds/") + Constants::AUDIO_BUTTONCLICK);
}

void ShopManager::onEnable() {
    // Every opening shows the stored state; the first one starts on the strikers tab.
    setUpShop();
    // Later openings skip this, so the tab chosen last stays selected.
    if (!started_) showStrikers();
    started_ = true;
}

// Clears all three tabs, so that each show function only has to turn on its own; this keeps two
// tabs from being active together.
void ShopManager::setAllDeactive() {
    show(strikerScroll, false);
    show(boardsScroll, false);
    show(pucksScroll, false);
    tint(strikerBtn, buttonDeactiveColor);
    tint(boardsBtn, buttonDeactiveColor);
    tint(pucksBtn, buttonDeactiveColor);
}

void ShopManager::showStrikers() {
    setAllDeactive();
    show(strikerScroll, true);
    tint(strikerBtn, buttonActiveColor);
}

void ShopManager::showBoards() {
    setAllDeactive();
    show(boardsScroll, true);
    tint(boardsBtn, buttonActiveColor);
}

void ShopManager::showPucks() {
    setAllDeactive();
    show(pucksScroll, true);
    tint(pucksBtn, buttonActiveColor);
}

// Redraws the whole shop, not just this item: equipping it also takes the marker from another
// card, which learns of that only by reading the store again.
void ShopManager::itemTapped(ShopItem& item) {
    playOneShotAudio(audioSource_, buttonClickClip_, 1.0f);
    item.buyLockedItem();
    setUpShop();
    crossScene().playerData().GetUserCoin();
}

void ShopManager::strikerItemButtonAction(StrikerItem& item) {
    itemTapped(item);
}
void ShopManager::boardItemButtonAction(BoardItem& item) {
    itemTapped(item);
}
void ShopManager::puckItemButtonAction(PuckItem& item) {
    itemTapped(item);
}

// Numbers everything by position: the third item of the second card (c = 1, p = 2) gets tier 2 and
// index 1 × 6 + 2 = 8. Purchases and the equipped choice are stored by index, so inserting or
// reordering cards would attach them to other items. The tier has to be set before
// checkTierLocked, which builds its key from it.
void ShopManager::setUpShop() {
    for (std::size_t c = 0; c < shopStrikerCards.size(); ++c) {
        ShopStrikerCard& card = shopStrikerCards[c];
        card.tier = static_cast<int>(c) + 1;
        card.checkTierLocked();
        for (int p = 0; p < 6; ++p)
            updateStrikerCard(card.items[static_cast<std::size_t>(p)], static_cast<int>(c),
                              static_cast<int>(c) * 6 + p);
    }
    for (std::size_t c = 0; c < shopBoardCards.size(); ++c) {
        ShopBoardCard& card = shopBoardCards[c];
        card.tier = static_cast<int>(c) + 1;
        card.checkTierLocked();
        for (int p = 0; p < 6; ++p)
            updateBoardCard(card.items[static_cast<std::size_t>(p)], static_cast<int>(c),
                            static_cast<int>(c) * 6 + p);
    }
    for (std::size_t c = 0; c < shopPucksCards.size(); ++c) {
        ShopPucksCard& card = shopPucksCards[c];
        card.tier = static_cast<int>(c) + 1;
        card.checkTierLocked();
        for (int p = 0; p < 6; ++p)
            updatePucksCard(card.items[static_cast<std::size_t>(p)], static_cast<int>(c),
                            static_cast<int>(c) * 6 + p);
    }
}

void ShopManager::updateStrikerCard(StrikerItem& item, int cardIndex, int strikerIndex) {
    // setUpShop runs on every opening and tap; without this each run would add one more listener,
    // and a single tap would act several times.
    if (item.button) item.button->onClick.removeAllListeners();
    item.index = strikerIndex;
    // Index 8 costs 8 × 100 = 800 and is labelled "Striker9", because labels count from 1; index 0
    // costs nothing.
    item.price = strikerIndex * shopKindInfo(ShopKind::STRIKER).pricePerIndex;
    if (item.strikerImage)
        item.strikerImage->sprite = shown(strikerPictures_, strikerSprites, strikerIndex);
    if (item.txt_Striker) item.txt_Striker->text = "Striker" + std::to_string(strikerIndex + 1);
    if (item.txt_StrikerType && cardIndex < static_cast<int>(Constants::TIER_STRIKER_TYPES.size()))
        item.txt_StrikerType->text =
            Constants::TIER_STRIKER_TYPES[static_cast<std::size_t>(cardIndex)];
    // The three bars follow the tier, not the single item: each item of tier 2 is given 2.
    for (QualitySlots* bar : {&item.powerSlot, &item.aimSlot, &item.timeSlot})
        bar->setActiveSlots(cardIndex + 1);
    // Needs index and price in place, since it builds the store key from the one and prints the
    // other.
    item.checkAndUnlock();
    // The listener holds the item by reference, so the cards must not move in memory while it is
    // attached.
    if (item.button)
        item.button->onClick.addListener(object(),
                                         [this, &item] { strikerItemButtonAction(item); });
}

void ShopManager::updateBoardCard(BoardItem& item, int /*cardIndex*/, int boardIndex) {
    if (item.button) item.button->onClick.removeAllListeners();
    item.index = boardIndex;
    // Index 8 costs 8 × 3000 = 24000.
    item.price = boardIndex * shopKindInfo(ShopKind::BOARD).pricePerIndex;
    if (item.boardImage) item.boardImage->sprite = shown(boardPictures_, boardSprites, boardIndex);
    item.checkAndUnlock();
    if (item.button)
        item.button->onClick.addListener(object(), [this, &item] { boardItemButtonAction(item); });
}

void ShopManager::updatePucksCard(PuckItem& item, int /*cardIndex*/, int puckIndex) {
    if (item.button) item.button->onClick.removeAllListeners();
    item.index = puckIndex;
    // Index 8 costs 8 × 1500 = 12000 and is labelled "Set 9".
    item.price = puckIndex * shopKindInfo(ShopKind::PUCK).pricePerIndex;
    if (item.txt_Puck) item.txt_Puck->text = "Set " + std::to_string(puckIndex + 1);
    // One index picks the queen, black and white pictures, each from its own list with its own
    // chooser.
    item.puckSlot.setQueen(shown(queenPictures_, pucksQueenSprites, puckIndex));
    item.puckSlot.setBlacks(shown(blackPictures_, pucksBlackSprites, puckIndex));
    item.puckSlot.setWhites(shown(whitePictures_, pucksWhiteSprites, puckIndex));
    item.checkAndUnlock();
    if (item.button)
        item.button->onClick.addListener(object(), [this, &item] { puckItemButtonAction(item); });
}

}  // namespace quorvel
