// Seating for two people on one phone: the seat-choice popup and turning the view for each
// shooter.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/common/scene_flow.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/popup_manager.h"

namespace quorvel {

void GameManager::showWhichSide() {
    if (PopupManager* pm = crossScene().menus().popups) {
        pm->animateGameInfoTowardsScreen(whichSidePopup);
    } else if (whichSidePopup) {
        whichSidePopup->setActive(true);
    }
}

void GameManager::setSameSide() {
    sitting_type = SITTING_TYPE::SAME_SIDE;
    hideWhichSide();
}

void GameManager::setOppositeSide() {
    sitting_type = SITTING_TYPE::OPPOSITE_SIDE;
    hideWhichSide();
}

void GameManager::setOppositeNoRotation() {
    sitting_type = SITTING_TYPE::OPPOSITE_NO_ROTATION;
    hideWhichSide();
}

void GameManager::hideWhichSide() {
    if (PopupManager* pm = crossScene().menus().popups) {
        pm->animatePopupAwayFromScreen(whichSidePopup);
    } else if (whichSidePopup) {
        whichSidePopup->setActive(false);
    }
    loading_ = false;
    isGameStarting_ = false;
    fixView();
    const std::string name = seatName(1);
    if (gameInfoBanner) gameInfoBanner->showInfoBannerWithText(name + " will start the game");
}

void GameManager::fixView() {
    if (crossScene().localStorage().game_Mode != GAME_MODE::LOCAL || !mainCamera) return;
    auto& cam = mainCamera->transform();
    const bool p1 = state_.shooter == 1;
    switch (sitting_type) {
        case SITTING_TYPE::SAME_SIDE:
            // Both orientations come from the one recorded at the start. Reading the angles back
            // from a camera that looks straight down and is already turned gives the roll as yaw,
            // so "turn it" applied to those angles would turn it back (an undo that gives player 2
            // the turn again while the view is already theirs).
            if (p1) {
                cam.setRotation(originalCamRotation);
                if (slider1Parent) slider1Parent->transform().setLocalEulerAngles({0, 0, 0});
            } else {
                cam.setRotation(originalCamRotation *
                                glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
                if (slider2Parent) slider2Parent->transform().setLocalEulerAngles({0, 0, 180.0f});
            }
            break;
        case SITTING_TYPE::OPPOSITE_SIDE: {
            if (mainPanel) mainPanel->transform().setLocalEulerAngles({0, 0, p1 ? 0.0f : 180.0f});
            const glm::vec3 p = cam.position();
            // A glide still running from an earlier hand-over (an undo right after one) would
            // otherwise finish after this one and leave the board where the last shooter had it.
            if (camGlide_.valid()) camGlide_.kill();
            camGlide_ = engine::tweenMove(cam, {p.x, p.y, p1 ? 0.2f : -0.9f}, 0.3f);
            break;
        }
        case SITTING_TYPE::OPPOSITE_NO_ROTATION:
            break;
    }
}

}  // namespace quorvel
