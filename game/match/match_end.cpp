#include "game/match/match_end.h"

#include "engine/core/runtime.h"
#include "game/common/cross_scene.h"
#include "game/match/game_manager.h"
#include "game/match/match_ads.h"
#include "game/match/revive_offer.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/local_storage.h"
#include "game/scenes/scene_names.h"

namespace quorvel::matchEnd {

void showMatchEndScreens(GameManager& gm) {
    const auto& ls = crossScene().localStorage();
    if (ls.isOnlineMatch) {
        // The matchmaking screen comes back over the board in result mode.
        if (DataManager* dm = crossScene().dataManager()) dm->showMultiplayerGameOver();
        return;
    }
    if (ls.game_Mode == GAME_MODE::CHALLENGE && !gm.isGameWon()) {
        auto* offer = engine::Runtime::instance().findComponent<ReviveOffer>();
        if (offer && ReviveOffer::canOffer()) {
            offer->showReviveView();
            return;
        }
    }
    checkAndShowEndAd();
    showGameOverScreen();
}

void checkAndShowEndAd() {
    matchAds::onMatchEnd();
}

void showGameOverScreen() {
    DataManager* dm = crossScene().dataManager();
    if (dm && dm->uiManager) {
        dm->uiManager->showGameOverScreen();
        return;
    }
    auto& rt = engine::Runtime::instance();
    if (rt.hasScene(scenes::kGameOver)) rt.loadScene(scenes::kGameOver);
}

}  // namespace quorvel::matchEnd
