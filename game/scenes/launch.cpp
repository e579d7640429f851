/*
 * Starts the program either on the splash or straight in a match. Both ways register the scenes
 * first, since scenes are then loaded by name. A direct match also makes the hubs, stores its
 * options and calls the menu hub's starter for the mode. Online play and a challenge level that
 * cannot be played go through the home scene instead, with the request left on the hub before that
 * scene loads.
 */
#include "game/scenes/launch.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/common/scene_names.h"
#include "game/levels/level_manager.h"
#include "game/match/autoplay_bot.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/feature_views.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/hubs.h"
#include "game/scenes/menu_scenes.h"

namespace quorvel {

// The match is exact, so "CPU" in capitals gives no mode.
std::optional<GAME_MODE> parseMode(const std::string& text) {
    if (text == "practice") return GAME_MODE::PRACTICE;
    if (text == "local") return GAME_MODE::LOCAL;
    if (text == "cpu") return GAME_MODE::CPU;
    if (text == "challenge") return GAME_MODE::CHALLENGE;
    if (text == "online") return GAME_MODE::MULTIPLAYER;
    return std::nullopt;
}

void registerAllScenes() {
    auto& rt = engine::Runtime::instance();
    registerScenes();
    rt.registerScene(kSplashScene, buildSplashScene);
    rt.registerScene(scenes::kHome, buildHomeScene);
    rt.registerScene(scenes::kGameOver, buildSceneOverScene);
    rt.registerScene(kTutorialBoardScene, buildTutorialBoardScene);
}

bool launchMatch(const LaunchOptions& options) {
    auto& rt = engine::Runtime::instance();
    registerAllScenes();
    ensureHubs();
    auto& ls = crossScene().localStorage();
    DataManager* dm = crossScene().dataManager();
    // Every starter below is reached through the menu hub and its UI manager, so without either
    // one nothing is started.
    if (!dm || !dm->uiManager) {
        engine::log::error("launch: the menu hub could not be made");
        return false;
    }
    UI_Manager& ui = *dm->uiManager;
    ls.isFreeStyle = !options.blackWhite;
    ui.fillNameInputs();
    // The bot goes into the persistent scene, so that loading the match scene does not remove it.
    if (options.autoplay) {
        engine::Object& bot = rt.persistentScene().create("AutoplayBot");
        bot.addComponent<AutoplayBot>();
    }
    switch (options.mode) {
        case GAME_MODE::PRACTICE:
            ui.startPracticeMatch();
            break;
        case GAME_MODE::CPU:
            ui.startAiMatch();
            break;
        case GAME_MODE::CHALLENGE:
            // The layouts must be loaded before the level count and the layout checks below are
            // asked for.
            LevelManager::loadLayouts();
            ls.selectedLevelTemp = options.level;
            // With 50 layouts, level 60 plays the last level, provided level 50 has a layout. If
            // it has none, the request falls to the general check below and ends on the home
            // screen.
            if (options.level > LevelManager::levelCount() &&
                LevelManager::hasLayoutForLevel(LevelManager::levelCount())) {
                engine::log::warn("launch: level ", options.level,
                                  " has no layout; the match plays the last level");
                // This path sets the level, the mode and the start by hand, in place of
                // whichTargetReadyAction().
                dm->setSelectedLevelTemp(-1);
                dm->setSelectedLevel(options.level);
                dm->setChallengeMode();
                dm->StartChallengeMatch();
                dm->hideHomeViews();
                break;
            }
            if (!LevelManager::whichTargetReadyAction(*dm)) {
                engine::log::error("launch: level ", options.level,
                                   " cannot be played; opening the home screen");
                dm->showOnNextHome(SCREEN_TYPE::HOME, "Level Unavailable",
                                   "Level " + std::to_string(options.level) + " cannot be played",
                                   "Its layout is missing or damaged");
                rt.loadScene(scenes::kHome);
                return false;
            }
            break;
        // Rooms count from 1 in the options and from 0 on the hub: room 3 is passed as 2.
        case GAME_MODE::MULTIPLAYER:
            // An online room opens the home scene on that room's matchmaking, with the same
            // coin check and fee as a tap on its card.
            dm->enterRoomOnNextHome(options.room - 1);
            rt.loadScene(scenes::kHome);
            break;
        // LOCAL has no case of its own and is started here.
        default:
            ui.startLocalMultiplayer();
            break;
    }
    dm->playerData.GetGuestAvatar();
    return true;
}

void launchApp() {
    registerAllScenes();
    engine::Runtime::instance().loadScene(kSplashScene);
}

}  // namespace quorvel
