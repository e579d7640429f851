#include "game/scenes/launch.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/match/autoplay_bot.h"
#include "game/menus/data_manager.h"
#include "game/player/local_storage.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/hubs.h"
#include "game/scenes/scene_names.h"

namespace quorvel {

std::optional<GAME_MODE> parseMode(const std::string& text) {
    if (text == "practice") return GAME_MODE::PRACTICE;
    if (text == "local") return GAME_MODE::LOCAL;
    if (text == "cpu") return GAME_MODE::CPU;
    if (text == "challenge") return GAME_MODE::CHALLENGE;
    return std::nullopt;
}

void launchMatch(const LaunchOptions& options) {
    auto& rt = engine::Runtime::instance();
    registerScenes();
    ensureHubs();
    auto& ls = LocalStorage::getInstance();
    DataManager* dm = DataManager::Instance;
    if (options.mode != GAME_MODE::CHALLENGE) ls.resetLocalStorage();
    ls.game_Mode = options.mode;
    ls.isFreeStyle = !options.blackWhite;
    if (options.mode == GAME_MODE::CHALLENGE) ls.selectedLevel = options.level;
    if (dm) {
        dm->playerData.GetPlayerName();
        if (options.mode == GAME_MODE::CPU) dm->playerData.guestName = "CPU";
        if (options.mode == GAME_MODE::LOCAL) dm->playerData.guestName = "Player 2";
        dm->playerData.GetGuestAvatar();
    }
    if (options.autoplay) {
        engine::Object& bot = rt.persistentScene().create("AutoplayBot");
        bot.addComponent<AutoplayBot>();
    }
    rt.loadScene(scenes::kGame);
}

}  // namespace quorvel
