#include "game/menus/exit_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "game/menus/data_manager.h"
#include "game/menus/popup_manager.h"
#include "game/menus/ui_manager.h"
#include "game/scenes/scene_names.h"

namespace quorvel {

bool ExitManager::isShown() const {
    return popup && popup->activeSelf() && !hiding_;
}

namespace {
PopupManager* popups() {
    return DataManager::Instance ? DataManager::Instance->popupManager : nullptr;
}

void popIn(engine::Object* o) {
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(o);
    else if (o)
        o->setActive(true);
}

void popOut(engine::Object* o) {
    if (PopupManager* pm = popups())
        pm->animatePopupAwayFromScreen(o);
    else if (o)
        o->setActive(false);
}
}  // namespace

void ExitManager::Show() {
    hiding_ = false;
    popIn(popup);
}

void ExitManager::Hide() {
    hiding_ = true;
    popOut(popup);
}

void ExitManager::Click_Okay() {
    if (isQuit) return;
    isQuit = true;
    engine::log::debug("Quit");
    if (auto* p = engine::Runtime::instance().platform) p->requestQuit();
}

void ExitManager::leaveMatch() {
    // Gone at once: the home scene must not open under a scrim that is still shrinking.
    if (leaveMatchPopup) leaveMatchPopup->setActive(false);
    DataManager* dm = DataManager::Instance;
    if (dm && dm->uiManager) dm->uiManager->showHomeScreen();
}

void ExitManager::update() {
    auto* p = engine::Runtime::instance().platform;
    if (!p || !p->backPressedThisFrame()) return;
    if (isShown()) {
        Hide();
        return;
    }
    if (leaveMatchPopup && leaveMatchPopup->activeSelf()) {
        popOut(leaveMatchPopup);
        return;
    }
    if (engine::Runtime::instance().activeScene().name() == scenes::kGame) {
        if (leaveMatchPopup) popIn(leaveMatchPopup);
        return;
    }
    DataManager* dm = DataManager::Instance;
    if (!dm) return;
    // Off the board the back key closes the popup on top, then steps back as the on-screen arrow
    // does; only the home screen itself asks before leaving.
    if (closeTopPopup(*dm)) return;
    if (dm->currentActiveScene == SCENE_ON::HOME && dm->screen_type == SCREEN_TYPE::HOME) {
        Show();
        return;
    }
    engine::Object* arrow = dm->global_Topbar.noHomeTextObj;
    if (arrow && arrow->activeInHierarchy()) dm->backButtonAction();
}

bool ExitManager::closeTopPopup(DataManager& dm) {
    PopupManager* pm = dm.popupManager;
    if (!pm) return false;
    auto open = [](engine::Object* o) { return o && o->activeSelf(); };
    // Topmost first, as they are drawn.
    if (open(pm->messagePopup.view)) {
        pm->hideMessagePopup();
    } else if (open(pm->rateUsPop)) {
        pm->hideRateUs();
    } else if (open(dm.profilePopup)) {
        dm.hideProfilePopup();
    } else if (open(dm.whichTargetPopup) && dm.levelManager) {
        dm.levelManager->closeSelectedLevel();
    } else {
        return false;
    }
    return true;
}

}  // namespace quorvel
