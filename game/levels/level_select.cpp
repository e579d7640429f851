// The level select: pages of twelve cards drawn from the stored progress and stars, and the
// target preview of a tapped card.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/levels/level_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
constexpr int kCardsPerPage = 12;

void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

std::string twoDigits(int n) {
    return (n <= 9 ? "0" : "") + std::to_string(n);
}
}  // namespace

// The halving drops an odd puck before the bonus is added: level 5 with 3 blacks and 4 whites
// gives 7 / 2 = 3, plus 2, so 5 lives. From level 14 on there is no bonus, so a layout with fewer
// than two pucks gives 0.
int livesForLevel(int level, int blacks, int whites) {
    int lives = (blacks + whites) / 2;
    if (level <= 2)
        lives += 3;
    else if (level <= 6)
        lives += 2;
    else if (level <= 13)
        lives += 1;
    return lives;
}

void LevelCardHolder::hideLevelBtns() {
    for (auto& c : levelCardsList) show(c.root, false);
}

// Works from the fields openPage sets first. It switches on just the cards it fills, so
// hideLevelBtns has to run before it; otherwise a short page would keep cards of the page shown
// earlier.
void LevelCardHolder::setLevelsUI() {
    if (levelCardsList.empty() || totalLevelsToDraw <= 0) return;
    LevelManager::loadLayouts();
    const int count = std::min<int>(totalLevelsToDraw, static_cast<int>(levelCardsList.size()));
    for (int i = 0; i < count; ++i) {
        LevelCardBtn& card = levelCardsList[static_cast<std::size_t>(i)];
        // k counts levels from zero, while the printed number and the layout lookup use k + 1: on
        // page 1 the card at i = 3 has k = 15 and reads 16.
        const int k = levelsStartIndex + i;
        if (card.levelNumber) card.levelNumber->text = std::to_string(k + 1);
        show(card.root, true);
        int stars = 0;
        // A level passed over because its layout could not be loaded was never won: no stars.
        if (k < levelOn_Global && LevelManager::hasLayoutForLevel(k + 1)) {
            // Stars are stored under the zero-based k. A stored value other than 2 or 3 shows as
            // one star, so a passed level with a layout has at least one.
            const int stored = LevelManager::getStarsForLevel(k);
            stars = stored == 3 ? 3 : stored == 2 ? 2 : 1;
        }
        show(card.star1, stars >= 1);
        show(card.star2, stars >= 2);
        show(card.star3, stars >= 3);
        // levelOn_Global also counts from zero. With a value of 5, cards 1 to 6 can be tapped and
        // card 7 onwards shows the lock.
        show(card.lockImage, k > levelOn_Global);
        show(card.currentMark, k == levelOn_Global && LevelManager::hasLayoutForLevel(k + 1));
        if (card.button) card.button->interactable = k <= levelOn_Global;
        show(card.specialBg, false);
        show(card.specialImg, false);
    }
}

bool WhichTargetView::setWhichTargetView() {
    LevelManager::loadLayouts();
    const int n = crossScene().localStorage().selectedLevelTemp;
    if (title) title->text = "Challenge #" + std::to_string(n);
    // Card numbers run one past the last playable level: such a card has nothing to show.
    const bool has = LevelManager::hasLayoutForLevel(n);
    show(noLayout, !has);
    show(playButton, has);
    if (!has) {
        show(targetBlack, false);
        show(targetWhite, false);
        show(lives, false);
        if (arrange) arrange(false);
        return false;
    }
    // Both lists are indexed by the card number itself, not n - 1, and only after
    // hasLayoutForLevel has accepted n.
    const auto& b = LevelManager::blackCoins()[static_cast<std::size_t>(n)];
    const auto& w = LevelManager::whiteCoins()[static_cast<std::size_t>(n)];
    show(targetBlack, !b.empty());
    if (targetBlackText) targetBlackText->text = std::to_string(b.size());
    show(targetWhite, !w.empty());
    if (targetWhiteText) targetWhiteText->text = std::to_string(w.size());
    const int l = livesForLevel(n, static_cast<int>(b.size()), static_cast<int>(w.size()));
    show(lives, true);
    if (livesText) livesText->text = l < 1 ? "-" : std::to_string(l);
    if (arrange) arrange(true);
    return true;
}

void LevelManager::showCurrentLevelUIDelay() {
    // Dropping the pending call first means repeated requests end in one redraw, 0.2 seconds after
    // the last of them.
    cancelInvoke(&LevelManager::showCurrentLevelUI);
    invoke(&LevelManager::showCurrentLevelUI, 0.2f);
}

void LevelManager::showCurrentLevelUI() {
    openPage(getCurrentLevelOn() / kCardsPerPage, kCardsPerPage);
}

void LevelManager::previousLevelAction() {
    int page = currentSetSelected;
    if (page > 0) --page;
    openPage(page, kCardsPerPage);
}

void LevelManager::nextLevelAction() {
    loadLayouts();
    const int s = layoutCount();
    const int last = s / kCardsPerPage;
    int page = currentSetSelected;
    if (page < last) ++page;
    // The last page draws the remainder: with s = 30, last is 2 and that page gets 6 cards, while
    // the pages before it get 12.
    openPage(page, page == last ? s % kCardsPerPage : kCardsPerPage);
}

// The holder's fields are written before setLevelsUICall reads them, and progress is fetched anew
// on each page change, so locks and stars follow the current level.
void LevelManager::openPage(int page, int cards) {
    currentSetSelected = page;
    levelCardHolder.levelOn_Global = getCurrentLevelOn();
    levelCardHolder.setNumber = page;
    levelCardHolder.levelsStartIndex = page * kCardsPerPage;
    levelCardHolder.totalLevelsToDraw = cards;
    setLevelsUICall();
}

void LevelManager::setLevelsUICall() {
    levelCardHolder.hideLevelBtns();
    levelCardHolder.setLevelsUI();
    const int p = levelCardHolder.levelOn_Global;
    // Says where the next level to play is, which need not be the page on screen: a "last page"
    // read as the end of the list next to a higher page on screen.
    const bool allBeaten = layoutCount() > 0 && !hasLayoutForLevel(p + 1);
    if (currentSetOnTxt)
        currentSetOnTxt->text = allBeaten ? "Every level is beaten"
                                          : "Next level: page " + twoDigits(p / kCardsPerPage + 1);
    if (currentSetSelectedTxt)
        currentSetSelectedTxt->text = "Current Page: " + twoDigits(currentSetSelected + 1);
}

// The tapped level is read back from the card's printed text, so levelNumber has to hold the bare
// number setLevelsUI wrote. selectedLevelTemp must be set before the preview opens, as
// setWhichTargetView takes its level from there.
void LevelManager::launchLevelBtnAction(int slot) {
    if (slot < 0 || slot >= static_cast<int>(levelCardHolder.levelCardsList.size())) return;
    const LevelCardBtn& card = levelCardHolder.levelCardsList[static_cast<std::size_t>(slot)];
    if (!card.levelNumber) return;
    crossScene().localStorage().selectedLevelTemp = std::atoi(card.levelNumber->text.c_str());
    showViewTargetView();
}

void LevelManager::showViewTargetView() {
    // The popup opens whichever answer this gives, since the view has its own no-layout message.
    whichTargetView.setWhichTargetView();
    if (popupManager) popupManager->animatePopupTowardsScreen(whichTargetView.view);
    if (whichTargetView.view)
        crossScene().popups().opened(*whichTargetView.view, [this] { closeSelectedLevel(); });
}

void LevelManager::playSelectedLevel() {
    if (host) whichTargetReadyAction(*host);
}

void LevelManager::closeSelectedLevel() {
    if (host) whichTargetCloseAction(*host);
}

}  // namespace quorvel
