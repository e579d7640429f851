/*
 * Raises and hides the exit popup and asks the platform to quit once. Each frame update reads the
 * back key: an open popup is hidden, and otherwise the popup opens if the hub reports its home
 * screen. Both movements go through the hub's popup manager, or a plain activate or deactivate
 * when there is none.
 */
#include "game/menus/exit_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "game/common/cross_scene.h"
#include "game/menus/data_manager.h"
#include "game/menus/popup_manager.h"
#include "game/menus/ui_manager.h"
#include "game/scenes/scene_names.h"

namespace quorvel {

// The pop-out keeps the panel active until its animation ends, so activeSelf alone would still
// report a leaving popup as shown.
bool ExitManager::isShown() const {
    return popup && popup->activeSelf() && !hiding_;
}

namespace {
PopupManager* popups() {
    return crossScene().dataManager() ? crossScene().dataManager()->popupManager : nullptr;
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
    // Cleared before the pop-in, so a back press during the pop-out can reopen the popup: the
    // pop-in kills the running hide.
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

void ExitManager::update() {
    auto* p = engine::Runtime::instance().platform;
    if (!p || !p->backPressedThisFrame()) return;
    // Tested before the scene name, so back closes an open popup in any scene.
    if (isShown()) {
        Hide();
        return;
    }
    if (engine::Runtime::instance().activeScene().name() == scenes::kGame) return;
    // The back key asks before leaving, but only from the home screen itself.
    DataManager* dm = crossScene().dataManager();
    if (dm && dm->currentActiveScene == SCENE_ON::HOME && dm->screen_type == SCREEN_TYPE::HOME)
        Show();
}

}  // namespace quorvel
