#include "game/striker/striker_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/tween/tween.h"
#include "game/common/cross_scene.h"
#include "game/common/platform_kind.h"
#include "game/common/sound_gate.h"
#include "game/common/tags.h"
#include "game/match/coin_controller.h"
#include "game/match/shot_trial.h"
#include "game/player/constants.h"
#include "game/player/local_storage.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/pull_feedback.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_match.h"

namespace quorvel {
namespace {
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
glm::vec3 unitFlat(glm::vec3 v) {
    v = flat(v);
    const float l = glm::length(v);
    return l > 0.0f ? v / l : glm::vec3(0.0f);
}
}  // namespace

engine::Rigidbody* StrikerController::strikerBody() const {
    return visualObject ? visualObject->getComponent<engine::Rigidbody>() : nullptr;
}

engine::Collider* StrikerController::strikerCollider() const {
    return visualObject ? visualObject->getComponent<engine::Collider>() : nullptr;
}

void StrikerController::awake() {
    if (visualObject) {
        strikerBasePos = visualObject->transform().position();
        strikerBaseRot = visualObject->transform().rotation();
        strikerBaseScale = visualObject->transform().localScale();
    }
    strikerControllerPos = transform().position();
    strikerControllerRot = transform().rotation();
    strikerBaseMover = object().getComponent<StrikerBaseMover>();
    isStrikerRested = true;
    coinList.clear();
    for (engine::Object* c : engine::Runtime::instance().findAllWithTag(tags::kCoin))
        coinList.push_back(c->ref());
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void StrikerController::playOneShotAudio(engine::AudioClip* clip, float volume) {
    quorvel::playOneShotAudio(audioSource_, clip, volume);
}

bool StrikerController::inputRefused() const {
    return (match && !match->mayShoot(ShotFrom::Touch)) || !hasTurn || isStrikerBlocked ||
           !isStrikerRested || isControllerAI;
}

glm::vec3 StrikerController::pointerWorld() const {
    auto* input = engine::Runtime::instance().input;
    engine::Camera* cam = mainCameraRef ? mainCameraRef : engine::Camera::main();
    if (!input || !cam) return glm::vec3(0.0f);
    glm::vec3 p = cam->screenToWorld(input->pointerPosition());
    return {p.x, 0.0f, p.z};
}

void StrikerController::onPointerDown(const engine::PointerEvent&) {
    if (inputRefused()) return;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    isMouseDown = true;
    mouseDownPos = pointerWorld();
    if (auto* input = engine::Runtime::instance().input) lastPointer_ = input->pointerPosition();
}

void StrikerController::onPointerUp(const engine::PointerEvent&) {
    if (inputRefused()) return;
    isMouseDown = false;
    mouseDownPos = glm::vec3(0.0f);
    if (thrust < THRUST_THRESHOLD) {
        engine::log::debug("Not Enough Thrust");
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
        return;
    }
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    engine::log::debug("Thrust Value :", thrust);
    if (auto* c = strikerCollider()) c->setTrigger(false);
    if (auto* b = strikerBody()) b->addForce(visualObject->transform().forward() * thrust);
    if (powerCircleObject) powerCircleObject->transform().setLocalScale(glm::vec3(0.5f));
    if (glowCircleObject) glowCircleObject->setActive(false);
    isStrikerRested = false;
    cancelInvoke(&StrikerController::setThrustedTrue);
    invoke(&StrikerController::setThrustedTrue, 1.0f);
    playStrikerShotSound();
    const ShotPlan plan = shotLeaving();
    if (match) match->shotStarted(plan, ShotFrom::Touch);
    ++shotsFired_;
    if (onReleased && visualObject) onReleased(plan);
}

ShotPlan StrikerController::shotLeaving() const {
    if (!visualObject) return ShotPlan{glm::vec3(0.0f), 0.0f, thrust};
    const glm::vec3 f = unitFlat(visualObject->transform().forward());
    return ShotPlan{visualObject->transform().position(), glm::degrees(std::atan2(f.x, f.z)),
                    thrust};
}

void StrikerController::aimAndPower() {
    const glm::vec3 finger = pointerWorld();
    bool mayChange = true;
    if (isPhonePlatform()) {
        auto* input = engine::Runtime::instance().input;
        const glm::vec2 now = input ? input->pointerPosition() : glm::vec2(0.0f);
        mayChange = input && input->touchCount() == 1 && now != lastPointer_;
        lastPointer_ = now;
    }
    if (mayChange) {
        // A pull beyond the band is a full-power pull: a fast flick whose first measured frame is
        // already past maxDist would otherwise keep a thrust of 0 and fire nothing.
        const float d = std::min(glm::distance(finger, mouseDownPos), maxDist);
        if (d > minDist) {
            thrust = d * static_cast<float>(scaleMultiplier) * static_cast<float>(thrustMultiplier);
            const float s = d * static_cast<float>(scaleMultiplier) + minScale;
            if (s < maxScaleFactor) {
                if (powerCircleObject) powerCircleObject->transform().setLocalScale(glm::vec3(s));
                if (glowCircleObject) glowCircleObject->setActive(false);
            }
        }
    }
    if (powerGauge) powerGauge->stayClearOf(finger.x - transform().position().x);
    if (thrust > THRUST_THRESHOLD && visualObject) {
        const glm::vec3 aim = unitFlat(mouseDownPos - finger);
        if (glm::length(aim) > 0.0f) {
            const glm::vec3 cur = unitFlat(visualObject->transform().forward());
            float from = std::atan2(cur.x, cur.z);
            float to = std::atan2(aim.x, aim.z);
            float delta = std::remainder(to - from, 2.0f * static_cast<float>(M_PI));
            delta = std::clamp(delta, -step, step);
            const float heading = glm::degrees(from + delta);
            visualObject->transform().setEulerAngles(glm::vec3(0.0f, heading, 0.0f));
        }
    }
}

void StrikerController::indicators() {
    auto show = [](engine::Object* o, bool on) {
        if (o) o->setActive(on);
    };
    if (isStrikerBlocked) {
        show(powerCircleObject, false);
        showAimIndicators(false);
        show(glowCircleObject, false);
        show(strikerBlockedGlowObject, true);
        return;
    }
    show(strikerBlockedGlowObject, false);
    if (isAiFinalPhase()) {
        show(powerCircleObject, true);
        showAimIndicators(true);
        show(glowCircleObject, false);
        return;
    }
    if (!isMouseDown) {
        show(powerCircleObject, false);
        showAimIndicators(false);
        // Only the striker that may shoot glows: a glow invites a press.
        if (isStrikerRested) show(glowCircleObject, hasTurn);
        restCheck();
        return;
    }
    const bool strong = thrust > THRUST_THRESHOLD;
    show(powerCircleObject, strong);
    showAimIndicators(strong);
    show(glowCircleObject, !strong);
}

float StrikerController::powerShare() const {
    return pullPowerShare(thrust, scaleMultiplier, thrustMultiplier, minDist, maxDist);
}

void StrikerController::showAimIndicators(bool on) {
    showPullIndicators(powerGauge, aimGuide, on, powerShare());
}

void StrikerController::cancelPress() {
    if (!isMouseDown) return;
    isMouseDown = false;
    mouseDownPos = glm::vec3(0.0f);
    thrust = 0.0f;
    if (powerCircleObject) powerCircleObject->setActive(false);
    showAimIndicators(false);
}

void StrikerController::takeTurnAway() {
    hasTurn = false;
    // The finger may still be down: the engine would deliver its release to this striker, which
    // must not fire into the next player's turn.
    cancelPress();
    // The computer's search fires a few seconds after it starts; without the turn it never does.
    if (isAiFinalPhase()) {
        thrust = 0.0f;
        if (powerCircleObject) engine::killTweens(powerCircleObject->ref());
        if (visualObject) engine::killTweens(visualObject->ref());
    }
    enterSearchPhase(SearchPhase::Idle);
    if (glowCircleObject && isStrikerRested) glowCircleObject->setActive(false);
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
}

void StrikerController::putAway() {
    takeTurnAway();
    putAway_ = true;
    // A blocked flag left from the last overlap would outlive the collider that reported it.
    isStrikerBlocked = false;
    for (engine::Object* o : {powerCircleObject, glowCircleObject, strikerBlockedGlowObject})
        if (o) o->setActive(false);
    showAimIndicators(false);
    if (visualObject) {
        engine::killTweens(visualObject->ref());
        if (auto* b = strikerBody()) {
            b->setVelocity(glm::vec3(0.0f));
            b->setAngularVelocityY(0.0f);
        }
        if (spawnOuterRef) {
            auto& t = visualObject->transform();
            t.setPosition(spawnOuterRef->transform().position());
            t.setRotation(spawnOuterRef->transform().rotation());
        }
        visualObject->transform().setLocalScale(strikerBaseScale);
        visualObject->setActive(false);
    }
    object().setActive(false);
}

void StrikerController::bringBack() {
    if (!putAway_) return;
    putAway_ = false;
    if (visualObject) visualObject->setActive(true);
}

void StrikerController::restCheck() {
    if (!strikerThrusted) return;
    auto* body = strikerBody();
    const float s = body ? body->sqrSpeed() : 0.0f;
    if (s < 0.001f && isRested()) {
        strikerThrusted = false;
        if (auto* c = strikerCollider()) c->setTrigger(true);
        if (body) {
            body->setVelocity(glm::vec3(0.0f));
            // A spin picked up from the last contacts would turn the striker away from its next aim.
            body->setAngularVelocityY(0.0f);
        }
        if (match && match->strikerFellIn()) {
            invoke(&StrikerController::changePlayerTurn, Constants::COIN_POCKET_TIME);
        } else {
            changePlayerTurn();
        }
    }
}

void StrikerController::update() {
    searchSlice();
    if (isMouseDown && !isAiFinalPhase()) aimAndPower();
    indicators();
    // The computer's power circle grows toward the chosen shot's power while it waits to fire.
    if (isAiFinalPhase() && !crossScene().localStorage().isOnlineMatch && powerCircleObject) {
        const float a = minScale + aiDist * static_cast<float>(scaleMultiplier);
        if (a < maxScaleFactor) {
            auto& t = powerCircleObject->transform();
            engine::killTweens(powerCircleObject->ref());
            engine::tweenScale(t, glm::vec3(a), 0.5f);
            if (glowCircleObject) glowCircleObject->setActive(false);
        }
    }
}

void StrikerController::setThrustedTrue() {
    if (strikerThrusted) return;
    if (anyCoinMoving(coinList)) {
        cancelInvoke(&StrikerController::setThrustedTrue);
        invoke(&StrikerController::setThrustedTrue, 1.0f);
        thrust = 0.0f;
        return;
    }
    strikerThrusted = true;
    thrust = 0.0f;
}

bool StrikerController::isRested() const {
    for (auto& ref : coinList) {
        engine::Object* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        auto* coin = o->getComponent<CoinController>();
        if (coin && coin->isCoinActive && coin->sqrSpeed() > 0.0001f) return false;
    }
    return true;
}

void StrikerController::changePlayerTurn() {
    cancelInvoke(&StrikerController::changePlayerTurn);
    if (match) match->shotAtRest();
}

void StrikerController::playStrikerShotSound() {
    const int n = engine::Runtime::instance().random().range(1, 5);
    if (auto* clip = loadClip("Sounds/sfx_striker_shoot_" + std::to_string(n))) playOneShotAudio(clip, 1.0f);
}

void StrikerController::resetCoins() {
    if (coinList.empty()) return;
    for (auto& ref : coinList)
        if (engine::Object* o = ref.get())
            if (auto* coin = o->getComponent<CoinController>()) coin->resetCoinToPos();
    isStrikerBlocked = true;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    invoke(&StrikerController::resetCoinsSettled, 2.0f);
}

void StrikerController::resetCoinsSettled() {
    isStrikerBlocked = false;
    if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
}

}  // namespace quorvel
