/*
 * Copies the slider's value into the x of both the control object and the striker body through one
 * listener added on waking, leaving their y and z alone.
 */
#include "game/striker/striker_base_mover.h"

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {

void StrikerBaseMover::awake() {
    if (baseMoverSlider)
        baseMoverSlider->onValueChanged.addListener(
            object(), [this](float) { strikerBaseMoverValueChange(); });
}

void StrikerBaseMover::strikerBaseMoverValueChange() {
    if (!baseMoverSlider) return;
    const float x = baseMoverSlider->value();
    if (strikerController) {
        glm::vec3 p = strikerController->transform().position();
        strikerController->transform().setPosition({x, p.y, p.z});
    }
    if (strikerVisual) {
        glm::vec3 p = strikerVisual->transform().position();
        // Online, the control object is already at x while the body takes 0.2 s to glide there, so
        // the two differ until the tween ends.
        if (crossScene().localStorage().isOnlineMatch) {
            engine::tweenMove(strikerVisual->transform(), {x, p.y, p.z}, 0.2f);
        } else {
            strikerVisual->transform().setPosition({x, p.y, p.z});
        }
    }
}

// Only the interactable flag is cleared: the slider is not deactivated, and setSliderValue does
// not look at the flag.
void StrikerBaseMover::hideSliderBaseMover() {
    if (baseMoverSlider) baseMoverSlider->interactable = false;
}

void StrikerBaseMover::showSliderBaseMover() {
    if (baseMoverSlider) baseMoverSlider->interactable = true;
}

void StrikerBaseMover::setSliderValue(float v) {
    if (baseMoverSlider) baseMoverSlider->setValue(v);
}

float StrikerBaseMover::sliderValue() const {
    return baseMoverSlider ? baseMoverSlider->value() : 0.0f;
}

}  // namespace quorvel
