/*
 * Writes sprite paths and colours from the catalogues into the board's renderers and UI images.
 * colorManagerUpdate() takes either the equipped path, where item numbers come from the preference
 * store, or the random path, where the indices are drawn. Both paths look sprites up with at() and
 * setSprite(), which together skip an index outside the catalogue or an unset target, so the old
 * look stays. Colours go through applyBackdrop() instead. coinList must be filled, by the scene or
 * by onEnable(), before the random path can resize the puck images.
 */
#include "game/presentation/color_manager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/shadow.h"
#include "game/common/cross_scene.h"
#include "game/common/tags.h"
#include "game/match/coin_controller.h"
#include "game/player/constants.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {
// A key that was never stored reads as 0, which is the first item of a catalogue.
int equipped(const char* key) {
    return crossScene().prefs().getInt(key, 0);
}

// Null stands for an index out of range. The pointer refers into the vector, so don't keep it
// across a change of the catalogue.
template <typename T>
const T* at(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}
void setSprite(engine::SpriteRenderer* r, const std::string* path) {
    if (r && path) r->sprite = *path;
}
void setSprite(engine::Image* r, const std::string* path) {
    if (r && path) r->sprite = *path;
}
// Player 2's striker wears the next look of the catalogue (within the first `count`), so the two
// players' strikers can always be told apart.
int partnerLook(int k, std::size_t count) {
    // With 4 looks, k = 2 gives 3 and k = 3 wraps to 0. With a single look both strikers share it.
    return count > 1 && k + 1 < static_cast<int>(count) ? k + 1 : 0;
}
}  // namespace

void ColorManager::onEnable() {
    // A list that is already filled is kept, so enabling again doesn't search the scene a second
    // time.
    if (!coinList.empty()) return;
    coinList = engine::Runtime::instance().findAllWithTag(tags::kCoin);
}

int ColorManager::pick(std::size_t count, bool skipLast) const {
    // The random theme never picks the last backdrop, striker or board of its catalogue.
    const int top = static_cast<int>(count) - (skipLast ? 1 : 0);
    // range() leaves out its upper bound: 5 entries with skipLast draw from 0 to 3. The max keeps
    // the bound at 0 for an empty catalogue, where at() then rejects the index.
    return engine::Runtime::instance().random().range(0, std::max(top, 0));
}

void ColorManager::colorManagerUpdate() {
    auto& ls = crossScene().localStorage();
    // Equipped items are ignored in these two cases; the return keeps them from overwriting the
    // random theme.
    if (ls.game_Mode == GAME_MODE::CHALLENGE || ls.isOnlineMatch) {
        setRandomThemeForChallenge();
        return;
    }
    setSelectedStriker();
    setSelectedBoard();
    setSelectedBoardColor();
    setSelectedPuckSet();
    setSelectedUI();
}

void ColorManager::setSelectedStriker() {
    const int k = equipped(Constants::ITEM_STRIKER_EQUIPED_KEY);
    setSprite(striker1Img, at(strikerImages, k));
    setSprite(striker2Img, at(strikerImages, partnerLook(k, strikerImages.size())));
}

// Board and backdrop colour share one equipped key, so entry n of boardImages belongs with entry n
// of boardBgColor.
void ColorManager::setSelectedBoard() { setSprite(boardImg, at(boardImages, equipped(Constants::ITEM_BOARD_EQUIPED_KEY))); }

// With decorations the challenge shadows and outlines are recoloured too; changeBackgroundColor()
// passes false to leave them alone. Unset targets are skipped.
void ColorManager::applyBackdrop(engine::Color c, bool decorations) {
    if (bg) bg->color = c;
    for (auto* p : pocketParticleColors)
        if (p) p->startColor = c;
    if (sliderGlow1) sliderGlow1->color = c;
    if (sliderGlow2) sliderGlow2->color = c;
    if (!decorations) return;
    for (auto* s : challengeShadows)
        if (s) s->effectColor = c;
    for (auto* o : challengeOutLines)
        if (o) o->effectColor = c;
}

void ColorManager::setSelectedBoardColor() {
    const auto* text = at(boardBgColor, equipped(Constants::ITEM_BOARD_EQUIPED_KEY));
    if (!text) return;
    // The catalogue leaves out the '#', so it is added for parse(). Text that can't be parsed
    // changes nothing.
    if (auto c = engine::Color::parse("#" + *text)) applyBackdrop(*c, true);
}

// One item number indexes all three puck catalogues, so their entries must be kept in the same
// order.
void ColorManager::setSelectedPuckSet() {
    const int i = equipped(Constants::ITEM_PUCK_EQUIPED_KEY);
    for (auto* r : blackCoinRefList) setSprite(r, at(blackCoinImages, i));
    for (auto* r : whiteCoinRefList) setSprite(r, at(whiteCoinImages, i));
    setSprite(queenCoinRef, at(queenCoinImages, i));
}

void ColorManager::setSelectedUI() {
    const int i = equipped(Constants::ITEM_PUCK_EQUIPED_KEY);
    setSprite(challengeTarget_Black, at(blackCoinImages, i));
    setSprite(challengeTarget_White, at(whiteCoinImages, i));
    for (auto* img : {p1_White, p2_White}) setSprite(img, at(whiteCoinImages, i));
    for (auto* img : {p1_Black, p2_Black}) setSprite(img, at(blackCoinImages, i));
    for (auto* img : {p1_Queen, p2_Queen}) setSprite(img, at(queenCoinImages, i));
}

void ColorManager::setRandomThemeForChallenge() {
    setRandomBoardColor();
    setRandomCoinColor();
    setRandomStriker();
    setRandomBoard();
}

void ColorManager::setRandomBoardColor() {
    // With no colours the upper bound below would be -1.
    if (boardBgColors.empty()) return;
    // Drawn from 0 to length - 2: the last colour is never picked.
    const int k = engine::Runtime::instance().random().range(0, static_cast<int>(boardBgColors.size()) - 1);
    if (const auto* c = at(boardBgColors, k)) applyBackdrop(*c, true);
}

// Black, white and queen are drawn separately, so the three can come from different sets.
void ColorManager::setRandomCoinColor() {
    setRandomBlack();
    setRandomWhite();
    setRandomQueen();
    for (engine::Object* o : coinList) {
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        if (!coin) continue;
        // A coin that is neither black nor white gets no child name and is skipped, keeping its
        // scale.
        const char* child = coin->coinType == CoinController::COIN_BLACK   ? "BlackCoinImg"
                            : coin->coinType == CoinController::COIN_WHITE ? "WhiteCoinImg"
                                                                            : nullptr;
        if (!child) continue;
        if (engine::Object* img = o->findChild(child)) img->transform().setLocalScale(glm::vec3(0.45f));
    }
}

// One draw serves the pucks, the challenge target and both players' images, so the icons match the
// pucks on the board.
void ColorManager::setRandomBlack() {
    const int i = pick(blackCoinImages.size(), false);
    for (auto* r : blackCoinRefList) setSprite(r, at(blackCoinImages, i));
    setSprite(challengeTarget_Black, at(blackCoinImages, i));
    setSprite(p1_Black, at(blackCoinImages, i));
    setSprite(p2_Black, at(blackCoinImages, i));
}

void ColorManager::setRandomWhite() {
    const int i = pick(whiteCoinImages.size(), false);
    for (auto* r : whiteCoinRefList) setSprite(r, at(whiteCoinImages, i));
    setSprite(challengeTarget_White, at(whiteCoinImages, i));
    setSprite(p1_White, at(whiteCoinImages, i));
    setSprite(p2_White, at(whiteCoinImages, i));
}

void ColorManager::setRandomQueen() {
    const int i = pick(queenCoinImages.size(), false);
    setSprite(queenCoinRef, at(queenCoinImages, i));
    setSprite(p1_Queen, at(queenCoinImages, i));
    setSprite(p2_Queen, at(queenCoinImages, i));
}

void ColorManager::setRandomStriker() {
    const int k = pick(strikerImages.size(), true);
    setSprite(striker1Img, at(strikerImages, k));
    // The count is one lower here so that player 2 can't get the last look either: with 5 looks, k
    // = 3 wraps to 0 instead of giving 4.
    setSprite(striker2Img, at(strikerImages, partnerLook(k, strikerImages.size() - 1)));
}

void ColorManager::setRandomBoard() { setSprite(boardImg, at(boardImages, pick(boardImages.size(), true))); }

void ColorManager::changeBackgroundColor() {
    if (boardBgColor.empty()) return;
    const int k = pick(boardBgColor.size(), false);
    if (k == lastBgColor) return;
    lastBgColor = currentBgColor;
    currentBgColor = k;
    if (auto c = engine::Color::parse("#" + boardBgColor[static_cast<std::size_t>(k)])) applyBackdrop(*c, false);
}

}  // namespace quorvel
