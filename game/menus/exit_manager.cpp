#include "game/menus/exit_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "game/menus/data_manager.h"

namespace quorvel {

bool ExitManager::isShown() const { return popup && popup->activeSelf(); }

void ExitManager::Show() {
    if (popup) popup->setActive(true);
}

void ExitManager::Hide() {
    if (popup) popup->setActive(false);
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
    if (isShown()) {
        Hide();
        return;
    }
    // The back key asks before leaving, but only from the home screen itself.
    DataManager* dm = DataManager::Instance;
    if (dm && dm->currentActiveScene == SCENE_ON::HOME && dm->screen_type == SCREEN_TYPE::HOME) Show();
}

}  // namespace quorvel
