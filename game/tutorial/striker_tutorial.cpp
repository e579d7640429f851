/*
 * Turns a press, pull and release into the demonstration board's single shot. The press stores its
 * starting point, update then derives thrust and heading from the pull each frame, and the release
 * pushes the body along the heading already set. Firing clears isStrikerRested, which refuses
 * further input, and a repeating check then waits for the coins to stop. Resetting the coins
 * blocks the striker for two seconds through isStrikerBlocked.
 */
#include "game/tutorial/striker_tutorial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "game/common/sound_gate.h"
#include "game/common/tags.h"
#include "game/match/coin_controller.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/pull_feedback.h"
#include "game/striker/striker_base_mover.h"

namespace quorvel {
namespace {
// Gives the zero vector for input with no horizontal part, so callers must check the length before
// taking an angle from it.
glm::vec3 unitFlat(glm::vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 0.0f ? v / l : glm::vec3(0.0f);
}
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// Body and collider sit on visualObject, not on the object that carries this component.
engine::Rigidbody* StrikerTutorial::strikerBody() const {
    return visualObject ? visualObject->getComponent<engine::Rigidbody>() : nullptr;
}

engine::Collider* StrikerTutorial::strikerCollider() const {
    return visualObject ? visualObject->getComponent<engine::Collider>() : nullptr;
}

void StrikerTutorial::awake() {
    if (visualObject) strikerBasePos = visualObject->transform().position();
    strikerBaseMover = object().getComponent<StrikerBaseMover>();
    isStrikerRested = true;
    coinList.clear();
    // The list is taken once, so coins created later are neither waited for nor reset. It holds
    // handles, which resetCoins checks before use because a coin may be gone.
    for (engine::Object* c : engine::Runtime::instance().findAllWithTag(tags::kCoin))
        coinList.push_back(c->ref());
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void StrikerTutorial::playOneShotAudio(engine::AudioClip* clip, float volume) {
    quorvel::playOneShotAudio(audioSource_, clip, volume);
}

bool StrikerTutorial::inputRefused() const {
    return isStrikerBlocked || !isStrikerRested || isControllerAI;
}

// Height is dropped so that pull distances are measured flat on the board. Without input or a
// camera the result is the origin.
glm::vec3 StrikerTutorial::pointerWorld() const {
    auto* input = engine::Runtime::instance().input;
    engine::Camera* cam = mainCameraRef ? mainCameraRef : engine::Camera::main();
    if (!input || !cam) return glm::vec3(0.0f);
    const glm::vec3 p = cam->screenToWorld(input->pointerPosition());
    return {p.x, 0.0f, p.z};
}

void StrikerTutorial::onPointerDown(const engine::PointerEvent&) {
    if (inputRefused()) return;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    isMouseDown = true;
    // The pull is measured from the pressed point, not the striker's centre, so an off-centre
    // press still starts at zero.
    mouseDownPos = pointerWorld();
}

void StrikerTutorial::onPointerUp(const engine::PointerEvent&) {
    if (inputRefused()) return;
    isMouseDown = false;
    mouseDownPos = glm::vec3(0.0f);
    // With the default tuning this means no thrust at all: the weakest pull that counts, just over
    // 0.3, already gives about 2880.
    if (thrust < THRUST_THRESHOLD) {
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
        return;
    }
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    // The collider must stop being a trigger before the body moves, or the striker would pass
    // through the coins instead of hitting them.
    if (auto* c = strikerCollider()) c->setTrigger(false);
    if (auto* b = strikerBody()) b->addForce(visualObject->transform().forward() * thrust);
    if (powerCircleObject) powerCircleObject->transform().setLocalScale(glm::vec3(0.5f));
    show(glowCircleObject, false);
    isStrikerRested = false;
    // Cancelling first leaves one pending check, due a second after the shot.
    cancelInvoke(&StrikerTutorial::setThrustedTrue);
    invoke(&StrikerTutorial::setThrustedTrue, 1.0f);
    playStrikerShotSound();
    ++shotsFired_;
}

void StrikerTutorial::aimAndPower() {
    const glm::vec3 finger = pointerWorld();
    const float d = std::min(glm::distance(finger, mouseDownPos), maxDist);
    // A pull of 0.35 gives 0.35 × 4 × 2400 = 3360 thrust and a ring of 2.3. From about 0.4 the
    // ring would reach 2.5 and stops growing, while thrust rises on to maxDist. Back inside
    // minDist nothing is rewritten, so the last thrust stays and the release still fires.
    if (d > minDist) {
        thrust = d * static_cast<float>(scaleMultiplier) * static_cast<float>(thrustMultiplier);
        const float s = d * static_cast<float>(scaleMultiplier) + minScale;
        if (s < maxScaleFactor) {
            if (powerCircleObject) powerCircleObject->transform().setLocalScale(glm::vec3(s));
            show(glowCircleObject, false);
        }
    }
    if (powerGauge) powerGauge->stayClearOf(finger.x - transform().position().x);
    if (thrust > THRUST_THRESHOLD && visualObject) {
        // Points from the finger back to the press, opposite to the pull. With the finger exactly
        // on the press point there is no direction, and the old heading stays.
        const glm::vec3 aim = unitFlat(mouseDownPos - finger);
        if (glm::length(aim) > 0.0f) {
            const glm::vec3 cur = unitFlat(visualObject->transform().forward());
            const float from = std::atan2(cur.x, cur.z);
            const float to = std::atan2(aim.x, aim.z);
            // The remainder picks the shorter way round: from 170 to -170 degrees the difference
            // of -340 becomes a turn of 20.
            const float delta =
                std::clamp(std::remainder(to - from, 2.0f * static_cast<float>(M_PI)), -step, step);
            visualObject->transform().setEulerAngles({0.0f, glm::degrees(from + delta), 0.0f});
        }
    }
}

float StrikerTutorial::powerShare() const {
    return pullPowerShare(thrust, scaleMultiplier, thrustMultiplier, minDist, maxDist);
}

void StrikerTutorial::showAimIndicators(bool on) {
    showPullIndicators(powerGauge, aimGuide, on, powerShare());
}

void StrikerTutorial::update() {
    if (isMouseDown) aimAndPower();
    // Blocking outranks a held press: ring, gauge, guide and glow all give way to the blocked
    // glow.
    if (isStrikerBlocked) {
        show(powerCircleObject, false);
        showAimIndicators(false);
        show(glowCircleObject, false);
        show(strikerBlockedGlowObject, true);
        return;
    }
    show(strikerBlockedGlowObject, false);
    if (!isMouseDown) {
        // No rest check and no hand-over: once shot, the striker stays spent.
        show(powerCircleObject, false);
        showAimIndicators(false);
        // The glow invites a press, so it must not return once the shot has been spent.
        if (isStrikerRested) show(glowCircleObject, true);
        return;
    }
    const bool strong = thrust > THRUST_THRESHOLD;
    show(powerCircleObject, strong);
    showAimIndicators(strong);
    show(glowCircleObject, !strong);
}

// Runs again every second while a coin moves: if the coins stop 2.4 s after the shot, the check at
// 3 s sets strikerThrusted. Thrust is cleared on the first check either way, and calls after the
// flag is set do nothing.
void StrikerTutorial::setThrustedTrue() {
    if (strikerThrusted) return;
    if (anyCoinMoving(coinList)) {
        cancelInvoke(&StrikerTutorial::setThrustedTrue);
        invoke(&StrikerTutorial::setThrustedTrue, 1.0f);
        thrust = 0.0f;
        return;
    }
    strikerThrusted = true;
    thrust = 0.0f;
}

void StrikerTutorial::changePlayerTurn() {
    cancelInvoke(&StrikerTutorial::changePlayerTurn);
}

void StrikerTutorial::playStrikerShotSound() {
    const int n = engine::Runtime::instance().random().range(1, 5);
    // A clip that fails to load leaves the shot silent.
    if (auto* clip = loadClip("Sounds/sfx_striker_shoot_" + std::to_string(n)))
        playOneShotAudio(clip, 1.0f);
}

void StrikerTutorial::resetCoins() {
    for (auto& ref : coinList)
        if (engine::Object* o = ref.get())
            if (auto* coin = o->getComponent<CoinController>()) coin->resetCoinToPos();
    // Presses are refused and the slider stays hidden until resetCoinsSettled undoes both two
    // seconds later.
    isStrikerBlocked = true;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    invoke(&StrikerTutorial::resetCoinsSettled, 2.0f);
}

void StrikerTutorial::resetCoinsSettled() {
    isStrikerBlocked = false;
    if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
}

}  // namespace quorvel
