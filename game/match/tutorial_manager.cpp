/*
 * Opens, pages through and closes a list of page objects inside one popup. The flag shown_ gates
 * the calls, so opening or closing twice does nothing, and isTutorialShowing in the local storage
 * changes together with it. The popup moves through the hub's popup manager, or is switched
 * directly when there is none.
 */
#include "game/match/tutorial_manager.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/common/cross_scene.h"
#include "game/menus/data_manager.h"
#include "game/menus/popup_manager.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {
PopupManager* popups() {
    return crossScene().dataManager() ? crossScene().dataManager()->popupManager : nullptr;
}
}  // namespace

void TutorialManager::showHowToPlay() {
    if (!view || shown_) return;
    shown_ = true;
    crossScene().localStorage().isTutorialShowing = true;
    showPage(0);
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(view);
    else
        view->setActive(true);
}

void TutorialManager::nextPage() {
    if (!shown_) return;
    // With 3 pages, pages 0 and 1 advance and page 2 closes; an empty list closes at once.
    if (page_ + 1 < static_cast<int>(pages.size()))
        showPage(page_ + 1);
    else
        hideHowToPlay();
}

void TutorialManager::hideHowToPlay() {
    if (!shown_) return;
    shown_ = false;
    crossScene().localStorage().isTutorialShowing = false;
    if (PopupManager* pm = popups())
        pm->animatePopupAwayFromScreen(view);
    else if (view)
        view->setActive(false);
}

void TutorialManager::showPage(int page) {
    page_ = page;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) pages[i]->setActive(static_cast<int>(i) == page);
    if (nextButtonText)
        nextButtonText->text = page + 1 < static_cast<int>(pages.size()) ? "Next" : "Got it";
}

}  // namespace quorvel
