/*
 * Sends a change to the home or board scene through the menu hub's UI manager when there is one,
 * so that its popups, bars and match flags are kept in step, and otherwise loads the scene by
 * name.
 */
#include "game/menus/index_scene_manager.h"

#include "engine/core/runtime.h"
#include "game/common/scene_names.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/cross_scene.h"

namespace quorvel {

const std::string IndexSceneManager::STATIC_INDEX_SCENE = scenes::kHome;
const std::string IndexSceneManager::STATIC_GAME_SCENE = scenes::kGame;

namespace {
// Null when the hub or its manager is missing, which the loaders below take as the cue to load
// directly.
UI_Manager* menus() {
    DataManager* dm = crossScene().dataManager();
    return dm ? dm->uiManager : nullptr;
}
}  // namespace

void IndexSceneManager::loadIndexScene() {
    if (UI_Manager* ui = menus()) return ui->showHomeScreen();
    engine::Runtime::instance().loadScene(STATIC_INDEX_SCENE);
}

void IndexSceneManager::loadGameScene() {
    if (UI_Manager* ui = menus()) return ui->showGameScreen();
    engine::Runtime::instance().loadScene(STATIC_GAME_SCENE);
}

}  // namespace quorvel
