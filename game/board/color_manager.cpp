/*
 * Puts pictures and colours on the board, strikers, pucks and trays. colorManagerUpdate() picks
 * one of two paths: item numbers stored in the preferences, or numbers drawn at random. On both, a
 * picture chooser turns the number into the catalogue entry to show, and setSprite() hands that to
 * the scene's targets. Null targets and missing entries are skipped, so whatever was shown before
 * stays.
 */
#include "game/board/color_manager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/shadow.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {
// With nothing stored the number is 0, the first item.
int equipped(const char* key) {
    return crossScene().prefs().getInt(key, 0);
}

// Null for an index outside the list. The pointer leads into the vector, so it holds only while
// the vector is unchanged.
template <typename T>
const T* at(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}
// The catalogue's entry to show for item `index`, or null for an empty catalogue.
const std::string* picture(ItemPictureChooser& chooser, const std::vector<std::string>& catalogue,
                           int index) {
    const int shown = chooser.choose(catalogue, index);
    return shown < 0 ? nullptr : &catalogue[static_cast<std::size_t>(shown)];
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
    // With five looks, 2 is followed by 3 and 4 wraps round to 0.
    return count > 1 && k + 1 < static_cast<int>(count) ? k + 1 : 0;
}
}  // namespace

void ColorManager::onEnable() {
    // A list already filled is kept, so enabling the component again does not repeat the search.
    if (!coinList.empty()) return;
    coinList = engine::Runtime::instance().findAllWithTag(tags::kCoin);
}

int ColorManager::pick(std::size_t count, bool skipLast) const {
    // The random theme never picks the last backdrop, striker or board of its catalogue.
    const int top = static_cast<int>(count) - (skipLast ? 1 : 0);
    // The upper end is not drawn: five boards with skipLast give range(0, 4), so 0 to 3. An empty
    // catalogue would make the end negative, hence the max.
    return engine::Runtime::instance().random().range(0, std::max(top, 0));
}

void ColorManager::colorManagerUpdate() {
    auto& ls = crossScene().localStorage();
    // Equipped items play no part in challenge levels and online matches.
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
    // k is the look really shown, not the stored number, so player 2's look follows a fallback
    // too: if a stored 9 falls back to 0, player 2 gets 1.
    const int k =
        strikerPictures_.choose(strikerImages, equipped(Constants::ITEM_STRIKER_EQUIPED_KEY));
    if (k < 0) return;
    setSprite(striker1Img, &strikerImages[static_cast<std::size_t>(k)]);
    setSprite(striker2Img,
              picture(strikerPictures_, strikerImages, partnerLook(k, strikerImages.size())));
}

// Both the board picture and its backdrop colour take their index from here, so they still match
// after a fallback.
int ColorManager::shownBoard() {
    return boardPictures_.choose(boardImages, equipped(Constants::ITEM_BOARD_EQUIPED_KEY));
}

void ColorManager::setSelectedBoard() {
    const int k = shownBoard();
    if (k >= 0) setSprite(boardImg, &boardImages[static_cast<std::size_t>(k)]);
}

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
    // The backdrop goes with the board on show.
    const int k = boardImages.empty() ? equipped(Constants::ITEM_BOARD_EQUIPED_KEY) : shownBoard();
    const auto* text = at(boardBgColor, k);
    if (!text) return;
    // The catalogue leaves out the '#' that is added for the parser. A text that does not parse
    // leaves the backdrop as it was.
    if (auto c = engine::Color::parse("#" + *text)) applyBackdrop(*c, true);
}

// One number picks the black, white and queen pictures, but each catalogue falls back on its own
// if it lacks that item.
void ColorManager::setSelectedPuckSet() {
    const int i = equipped(Constants::ITEM_PUCK_EQUIPED_KEY);
    const std::string* black = picture(blackPictures_, blackCoinImages, i);
    const std::string* white = picture(whitePictures_, whiteCoinImages, i);
    for (auto* r : blackCoinRefList) setSprite(r, black);
    for (auto* r : whiteCoinRefList) setSprite(r, white);
    setSprite(queenCoinRef, picture(queenPictures_, queenCoinImages, i));
}

// Uses the same number and choosers as setSelectedPuckSet(), so the trays and challenge targets
// show the pucks that lie on the board.
void ColorManager::setSelectedUI() {
    const int i = equipped(Constants::ITEM_PUCK_EQUIPED_KEY);
    const std::string* black = picture(blackPictures_, blackCoinImages, i);
    const std::string* white = picture(whitePictures_, whiteCoinImages, i);
    const std::string* queen = picture(queenPictures_, queenCoinImages, i);
    setSprite(challengeTarget_Black, black);
    setSprite(challengeTarget_White, white);
    for (auto* img : {p1_White, p2_White}) setSprite(img, white);
    for (auto* img : {p1_Black, p2_Black}) setSprite(img, black);
    for (auto* img : {p1_Queen, p2_Queen}) setSprite(img, queen);
}

// Each part is drawn separately, so here the backdrop does not go with the board as it does in the
// equipped theme.
void ColorManager::setRandomThemeForChallenge() {
    setRandomBoardColor();
    setRandomCoinColor();
    setRandomStriker();
    setRandomBoard();
}

void ColorManager::setRandomBoardColor() {
    // Without this check an empty list would ask for range(0, -1).
    if (boardBgColors.empty()) return;
    // Drawn from 0 to length - 2: the last colour is never picked.
    const int k =
        engine::Runtime::instance().random().range(0, static_cast<int>(boardBgColors.size()) - 1);
    if (const auto* c = at(boardBgColors, k)) applyBackdrop(*c, true);
}

void ColorManager::setRandomCoinColor() {
    setRandomBlack();
    setRandomWhite();
    setRandomQueen();
    // Needs coinList, filled by the scene or by onEnable(). Black and white pucks get their image
    // child set to a fixed scale; the queen has no child name here and is passed over.
    for (engine::Object* o : coinList) {
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        if (!coin) continue;
        const char* child = coin->coinType == CoinController::COIN_BLACK   ? "BlackCoinImg"
                            : coin->coinType == CoinController::COIN_WHITE ? "WhiteCoinImg"
                                                                           : nullptr;
        if (!child) continue;
        if (engine::Object* img = o->findChild(child))
            img->transform().setLocalScale(glm::vec3(0.45f));
    }
}

// A single draw serves the pucks, the challenge target and both trays, so they agree. White and
// queen have their own draws, so black from set 2 may meet white from set 4.
void ColorManager::setRandomBlack() {
    const std::string* black =
        picture(blackPictures_, blackCoinImages, pick(blackCoinImages.size(), false));
    for (auto* r : blackCoinRefList) setSprite(r, black);
    setSprite(challengeTarget_Black, black);
    setSprite(p1_Black, black);
    setSprite(p2_Black, black);
}

void ColorManager::setRandomWhite() {
    const std::string* white =
        picture(whitePictures_, whiteCoinImages, pick(whiteCoinImages.size(), false));
    for (auto* r : whiteCoinRefList) setSprite(r, white);
    setSprite(challengeTarget_White, white);
    setSprite(p1_White, white);
    setSprite(p2_White, white);
}

void ColorManager::setRandomQueen() {
    const std::string* queen =
        picture(queenPictures_, queenCoinImages, pick(queenCoinImages.size(), false));
    setSprite(queenCoinRef, queen);
    setSprite(p1_Queen, queen);
    setSprite(p2_Queen, queen);
}

void ColorManager::setRandomStriker() {
    const int k = pick(strikerImages.size(), true);
    setSprite(striker1Img, picture(strikerPictures_, strikerImages, k));
    // The count is one less so that player 2 does not get the last striker either: of five, k is 0
    // to 3, and 3 is followed by 0, not 4.
    setSprite(striker2Img,
              picture(strikerPictures_, strikerImages, partnerLook(k, strikerImages.size() - 1)));
}

void ColorManager::setRandomBoard() {
    // For an empty catalogue picture() gives null and the board keeps its sprite.
    setSprite(boardImg, picture(boardPictures_, boardImages, pick(boardImages.size(), true)));
}

}  // namespace quorvel
