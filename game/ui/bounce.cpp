/*
 * Pops a transform in from nothing, first killing the tweens on its object so that a repeated call
 * restarts the bounce and does not fight the earlier one.
 */
#include "game/ui/bounce.h"

#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace quorvel {

void bounceAnimation(engine::Transform& target) {
    engine::killTweens(target.object().ref());
    target.setLocalScale(glm::vec3(0.0f));
    auto seq = engine::Sequence::create().setTarget(target.object().ref());
    seq.append(engine::tweenScale(target, glm::vec3(1.3f), 0.1f));
    seq.append(engine::tweenScale(target, glm::vec3(1.0f), 0.1f));
}

}  // namespace quorvel
