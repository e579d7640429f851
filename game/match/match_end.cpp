/*
 * Chooses what follows a finished match: online matches return to the matchmaking view, an unwon
 * challenge level may stop at the revive offer, and the rest get the ad chance and then the result
 * screen.
 */
#include "game/match/match_end.h"

#include "engine/core/runtime.h"
#include "game/common/scene_flow.h"
#include "game/common/scene_names.h"
#include "game/match/game_manager.h"
#include "game/match/match_ads.h"
#include "game/match/revive_offer.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel::matchEnd {

void showMatchEndScreens(GameManager& gm) {
    const auto& ls = crossScene().localStorage();
    if (ls.isOnlineMatch) {
        // The matchmaking screen comes back over the board in result mode.
        if (SceneFlow* flow = crossScene().menus().flow) flow->showMultiplayerGameOver();
        return;
    }
    if (ls.game_Mode == GAME_MODE::CHALLENGE && !gm.isGameWon()) {
        auto* offer = engine::Runtime::instance().findComponent<ReviveOffer>();
        // With no offer component, or nothing to offer, a lost level falls through to the ad and
        // the result.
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
    if (SceneFlow* flow = crossScene().menus().flow) {
        flow->showGameOverScreen();
        return;
    }
    auto& rt = engine::Runtime::instance();
    // Without a scene flow the scene is loaded directly, and only if the runtime has it.
    if (rt.hasScene(scenes::kGameOver)) rt.loadScene(scenes::kGameOver);
}

}  // namespace quorvel::matchEnd
