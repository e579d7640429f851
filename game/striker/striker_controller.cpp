/*
 * Runs a striker from press to rest. Pointer events feed the pull, whose thrust launches the body
 * on release; update then works frame by frame through the search, a held pull and the indicators.
 * The rest test hangs off the indicators: once setThrustedTrue has armed it, it waits for the
 * striker and the coins to be still, and changePlayerTurn reports to the match. Losing the turn
 * can cut across this, so takeTurnAway clears the press, the search and its tweens.
 */
#include "game/striker/striker_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/shot_trial.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_match.h"

namespace quorvel {
namespace {
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
// A vector with no horizontal part gives zero instead of a division by zero, which would put NaN
// into the heading.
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

PullView StrikerController::pullView() const {
    return PullView{mainCameraRef,    &object(),  visualObject, powerCircleObject,
                    glowCircleObject, powerGauge, aimGuide};
}

void StrikerController::onPointerDown(const engine::PointerEvent&) {
    if (inputRefused()) return;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    pull.press(pullView());
    thrust = pull.thrust();
}

void StrikerController::onPointerUp(const engine::PointerEvent&) {
    if (inputRefused()) return;
    thrust = pull.release();
    // release gives 0 for a weak pull, so this branch returns the slider and leaves the striker
    // ready in the same turn.
    if (thrust < THRUST_THRESHOLD) {
        thrust = 0.0f;
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
        return;
    }
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    launchStriker(pullView(), thrust);
    isStrikerRested = false;
    // The force has not moved the body yet, so a rest test now would find it still and end the
    // shot at once. The 1 s wait prevents that, and cancelling first leaves a single call pending.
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
    // The heading is in degrees about y, from +z toward +x: facing (1, 0, 0) gives atan2(1, 0), so
    // 90, and facing +z gives 0.
    const glm::vec3 f = unitFlat(visualObject->transform().forward());
    return ShotPlan{visualObject->transform().position(), glm::degrees(std::atan2(f.x, f.z)),
                    thrust};
}

// The states are tried in order of precedence: blocked, computer aiming, no press, pulling.
// restCheck runs only in the no-press case, so a blocked striker does not end its shot until the
// block is lifted.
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
    if (!isMouseDown()) {
        show(powerCircleObject, false);
        showAimIndicators(false);
        // Only the striker that may shoot glows: a glow invites a press.
        if (isStrikerRested) show(glowCircleObject, hasTurn);
        restCheck();
        return;
    }
    pull.show(pullView());
}

void StrikerController::showAimIndicators(bool on) {
    showPowerIndicators(pullView(), on, powerShare());
}

void StrikerController::cancelPress() {
    if (!isMouseDown()) return;
    pull.drop();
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
    // Must follow the test above: once the phase is Idle, isAiFinalPhase is false and the tweens
    // of the circle and the body would run on.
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
        // A tween still running could pull the body off the spawn point set below.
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

// Undoes only a putAway, so a repeated call changes nothing. It shows the body; the control object
// that putAway switched off is not turned on here.
void StrikerController::bringBack() {
    if (!putAway_) return;
    putAway_ = false;
    if (visualObject) visualObject->setActive(true);
}

// Ends a shot once: strikerThrusted arms it and is cleared before the turn is reported. The limit
// is a squared speed, so 0.001 means about 0.032 units a second; a missing body counts as still.
void StrikerController::restCheck() {
    if (!strikerThrusted) return;
    auto* body = strikerBody();
    const float s = body ? body->sqrSpeed() : 0.0f;
    if (s < 0.001f && isRested()) {
        strikerThrusted = false;
        // The launch made the collider solid; as a trigger again it can be moved over pucks
        // without pushing them.
        if (auto* c = strikerCollider()) c->setTrigger(true);
        if (body) {
            body->setVelocity(glm::vec3(0.0f));
            // A spin picked up from the last contacts would turn the striker away from its next
            // aim.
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
    // The match stopped taking shots from fingers while one pulls (a popup came over the board,
    // its time stands still): the pull is called off, so its release can never fire later.
    if (isMouseDown() && !isAiFinalPhase() && match && !match->mayShoot(ShotFrom::Touch)) {
        cancelPress();
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
    }
    if (isMouseDown() && !isAiFinalPhase()) {
        pull.follow(pullView());
        thrust = pull.thrust();
    }
    indicators();
    // The computer's power circle grows toward the chosen shot's power while it waits to fire.
    if (isAiFinalPhase() && !crossScene().localStorage().isOnlineMatch && powerCircleObject) {
        // The same ring formula as a player's pull: with minScale 0.9 and a multiplier of 4, an
        // aiDist of 0.3 gives 2.1 and the ring is scaled, while 0.5 gives 2.9, past the 2.5 limit,
        // and its size is left alone.
        const float a = pull.minScale + aiDist * static_cast<float>(pull.scaleMultiplier);
        if (a < pull.maxScaleFactor) {
            auto& t = powerCircleObject->transform();
            engine::killTweens(powerCircleObject->ref());
            engine::tweenScale(t, glm::vec3(a), 0.5f);
            if (glowCircleObject) glowCircleObject->setActive(false);
        }
    }
}

// Arms the rest test, or looks again a second later while coins move. If the last coin stops 2.4 s
// after release, the checks at 1 s and 2 s put it off and the one at 3 s arms it.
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
    // Drops a delayed call still waiting, so one shot is not reported twice.
    cancelInvoke(&StrikerController::changePlayerTurn);
    if (match) match->shotAtRest();
}

void StrikerController::playStrikerShotSound() {
    const int n = engine::Runtime::instance().random().range(1, 5);
    if (auto* clip = loadClip("Sounds/sfx_striker_shoot_" + std::to_string(n)))
        playOneShotAudio(clip, 1.0f);
}

void StrikerController::resetCoins() {
    if (coinList.empty()) return;
    for (auto& ref : coinList)
        if (engine::Object* o = ref.get())
            if (auto* coin = o->getComponent<CoinController>()) coin->resetCoinToPos();
    // The block refuses presses and shows the blocked glow until resetCoinsSettled lifts it 2 s
    // later. An empty list has already returned, so it never blocks.
    isStrikerBlocked = true;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    invoke(&StrikerController::resetCoinsSettled, 2.0f);
}

void StrikerController::resetCoinsSettled() {
    isStrikerBlocked = false;
    if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
}

}  // namespace quorvel
