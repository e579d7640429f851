/*
 * Gives the striker's physics contacts their meaning, which depends on the isStrikerRested flag of
 * strikerController. While the striker rests, update() keeps its collider a trigger and a coin
 * touching it sets isStrikerBlocked. During a shot, entering a pocket trigger stops the body,
 * tells the match and starts the glide, which uses the scales that awake() worked out.
 */
#include "game/striker/striker_trigger_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/pocket_glide.h"
#include "game/common/tags.h"
#include "game/player/constants.h"
#include "game/player/sound_gate.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_match.h"

namespace quorvel {

void StrikerTriggerController::awake() {
    capsuleCollider_ = object().getComponent<engine::Collider>();
    body_ = object().getComponent<engine::Rigidbody>();
    originalScale = transform().localScale();
    // The smaller size handed to the glide: with the factor 1.2, a scale of 1.2 becomes 1.0. A
    // changed factor must be non-zero and set before awake() to count.
    originalScaleDown = originalScale / origScaleFactor;
    sfx_puck_hits_edge = loadClip("Sounds/sfx_puck_hits_edge_20");
    sfx_puck_pot = loadClip("Sounds/sfx_foul");
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void StrikerTriggerController::update() {
    if (strikerController && strikerController->isStrikerRested) {
        if (capsuleCollider_) capsuleCollider_->setTrigger(true);
        return;
    }
    const float s = body_ ? body_->sqrSpeed() : 0.0f;
    // The value is a squared speed, so 0.01 means a speed of 0.1. Each update adds a third of it
    // to the y angle: at speed 3 that is 9 / 3 = 3.
    if (s > 0.01f) {
        glm::vec3 e = transform().localEulerAngles();
        e.y += s / 3.0f;
        transform().setLocalEulerAngles(e);
    }
}

void StrikerTriggerController::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = other.object();
    const bool rested = strikerController && strikerController->isStrikerRested;
    if (rested) {
        if (o.compareTag(tags::kCoin)) strikerController->isStrikerBlocked = true;
        return;
    }
    if (!o.compareTag(tags::kPocketTrigger)) return;
    playOneShotAudio(audioSource_, sfx_puck_pot, 1.0f);
    // Stopped before the glide starts, so the speed of the shot does not carry the body on while
    // the glide moves it.
    if (body_) body_->setVelocity(glm::vec3(0.0f));
    if (match) match->strikerPotted();
    pocketGoto = pocketPointFor(o.name(), pt1Pos, pt2Pos, pt3Pos, pt4Pos, pocketGoto);
    startPocketGlide();
}

// Repeats the mark for as long as the overlap lasts. This catches a coin that was already touching
// when the striker came to rest, and sets the flag again when one coin leaves while another still
// overlaps.
void StrikerTriggerController::onTriggerStay(engine::Collider& other) {
    if (strikerController && strikerController->isStrikerRested &&
        other.object().compareTag(tags::kCoin))
        strikerController->isStrikerBlocked = true;
}

void StrikerTriggerController::onTriggerExit(engine::Collider& other) {
    if (strikerController && other.object().compareTag(tags::kCoin))
        strikerController->isStrikerBlocked = false;
}

void StrikerTriggerController::onCollisionEnter(const engine::Collision& c) {
    engine::Object* other = c.other();
    // Volume grows with the square of the speed: 5 gives 0.25 and 10 gives 1.
    if (other && other->compareTag(tags::kBoundary))
        playOneShotAudio(audioSource_, sfx_puck_hits_edge, c.selfSpeed * c.selfSpeed / 100.0f);
}

void StrikerTriggerController::startPocketGlide() {
    startRoutine(pocketGlide(transform(), pocketGoto, originalScale, originalScaleDown,
                             Constants::COIN_POCKET_TIME));
}

}  // namespace quorvel
