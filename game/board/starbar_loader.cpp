/*
 * Animates the bar from prevVal, the fill shown, toward currentVal, the fill wanted. updateStarBar
 * only moves the target and starts the routine if none is running; the routine reads the target
 * anew each frame. The earned flags make each star bounce once.
 */
#include "game/board/starbar_loader.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "game/ui/bounce.h"

namespace quorvel {

void StarbarLoader::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    star1Earned = star2Earned = star3Earned = false;
}

// With both values at 0, a fill still under way finds nothing left to do and ends when it next
// resumes.
void StarbarLoader::resetStarBar() {
    if (starbarValueBar) starbarValueBar->fillAmount = 0.0f;
    for (engine::Object* s : {starMain1, starMain2, starMain3})
        if (s) s->transform().setLocalScale(glm::vec3(0.0f));
    currentVal = prevVal = 0.0f;
}

void StarbarLoader::updateStarBar(int targetsLeft, int totalTargets, int starsEarned) {
    // Nothing has fallen yet; this also keeps 0 of 0 targets away from the division.
    if (totalTargets - targetsLeft <= 0) return;
    switch (starsEarned) {
        case 1:
            currentVal = 0.4f;
            break;
        case 2:
            currentVal = 0.66f;
            break;
        case 3:
            currentVal = 1.0f;
            break;
        case -1:
            // Still playing: 2 of 5 targets down gives 2 / 5 * 0.4 = 0.16.
            currentVal = static_cast<float>(totalTargets - targetsLeft) /
                         static_cast<float>(totalTargets) * 0.4f;
            break;
        default:
            break;
    }
    if (!fill_.running()) fill_ = startRoutine(incrementProgress());
}

engine::Routine StarbarLoader::incrementProgress() {
    while (prevVal < currentVal) {
        // Time is added as fill, so the bar gains 1.0 per second and reaches 0.4 in about 0.4
        // seconds.
        prevVal += engine::Runtime::instance().time().deltaTime;
        if (starbarValueBar) starbarValueBar->fillAmount = prevVal;
        // Highest mark first and one star a frame: a jump from 0.39 to 0.70 lights star 2, and
        // star 1 follows.
        if (prevVal > 0.925f && !star3Earned) {
            star3Earned = true;
            bounceAnimation(starMain3, 0, 1.0f);
        } else if (prevVal > 0.66f && !star2Earned) {
            star2Earned = true;
            bounceAnimation(starMain2, 0, 1.0f);
        } else if (prevVal > 0.4f && !star1Earned) {
            star1Earned = true;
            bounceAnimation(starMain1, 0, 1.0f);
        }
        co_await engine::nextFrame();
    }
    // Takes back the overshoot. Star 3 needs no check below, since a target of 1.0 is reached only
    // by a step past 0.925.
    if (starbarValueBar) starbarValueBar->fillAmount = currentVal;
    prevVal = currentVal;
    // One and two stars head for exactly their thresholds; the last step usually overshoots, but
    // a bar that lands on the mark must light its star all the same.
    if (currentVal >= 0.4f && !star1Earned) {
        star1Earned = true;
        bounceAnimation(starMain1, 0, 1.0f);
    }
    if (currentVal >= 0.66f && !star2Earned) {
        star2Earned = true;
        bounceAnimation(starMain2, 0, 1.0f);
    }
}

void StarbarLoader::bounceAnimation(engine::Object* icon, int, float) {
    // Qualified because the member of the same name hides the free function.
    if (icon) quorvel::bounceAnimation(icon->transform());
}

}  // namespace quorvel
