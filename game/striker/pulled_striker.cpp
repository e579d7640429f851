/*
 * Turns a finger's press and release into a launched shot and follows it until the pucks are
 * still. A release that fires takes the striker off its rest, so inputRefused turns further
 * presses away, and starts a chain of one-second checks that ends with strikerThrusted set.
 * wakeShared has to run first, since the checks, the sounds and the reset use the puck list and
 * the audio source it gathers.
 */
#include "game/striker/pulled_striker.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/player/sound_gate.h"
#include "game/striker/striker_base_mover.h"

namespace quorvel {

void PulledStriker::wakeShared() {
    strikerBaseMover = object().getComponent<StrikerBaseMover>();
    isStrikerRested = true;
    coinList.clear();
    for (engine::Object* c : engine::Runtime::instance().findAllWithTag(tags::kCoin))
        coinList.push_back(c->ref());
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

engine::Rigidbody* PulledStriker::strikerBody() const {
    return visualObject ? visualObject->getComponent<engine::Rigidbody>() : nullptr;
}

engine::Collider* PulledStriker::strikerCollider() const {
    return visualObject ? visualObject->getComponent<engine::Collider>() : nullptr;
}

bool PulledStriker::inputRefused() const {
    return isStrikerBlocked || !isStrikerRested || isControllerAI;
}

PullView PulledStriker::pullView() const {
    return PullView{mainCameraRef,    &object(),  visualObject, powerCircleObject,
                    glowCircleObject, powerGauge, aimGuide};
}

void PulledStriker::onPointerDown(const engine::PointerEvent&) {
    if (inputRefused()) return;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    pull.press(pullView());
    thrust = pull.thrust();
}

void PulledStriker::onPointerUp(const engine::PointerEvent&) {
    if (inputRefused()) return;
    thrust = pull.release();
    // A thrust exactly at the threshold still fires. Below it nothing is launched, so the striker
    // stays rested and the next press is accepted.
    if (thrust < THRUST_THRESHOLD) {
        thrust = 0.0f;
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
        return;
    }
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    launchStriker(pullView(), thrust);
    isStrikerRested = false;
    // Dropping a check still pending leaves a single chain running, its first look one second
    // after this release.
    cancelInvoke(&PulledStriker::setThrustedTrue);
    invoke(&PulledStriker::setThrustedTrue, 1.0f);
    playStrikerShotSound();
    ++shotsFired_;
    fired();
}

void PulledStriker::setThrustedTrue() {
    if (strikerThrusted) return;
    // Only the pucks in coinList are asked, not the striker itself. While one moves, the check
    // books itself again and strikerThrusted stays false.
    if (anyCoinMoving(coinList)) {
        cancelInvoke(&PulledStriker::setThrustedTrue);
        invoke(&PulledStriker::setThrustedTrue, 1.0f);
        thrust = 0.0f;
        return;
    }
    strikerThrusted = true;
    thrust = 0.0f;
}

void PulledStriker::playOneShotAudio(engine::AudioClip* clip, float volume) {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    quorvel::playOneShotAudio(audioSource_, clip, volume);
}

void PulledStriker::playStrikerShotSound() {
    const int n = engine::Runtime::instance().random().range(1, 5);
    if (auto* clip = loadClip("Sounds/sfx_striker_shoot_" + std::to_string(n)))
        playOneShotAudio(clip, 1.0f);
}

void PulledStriker::resetCoins() {
    // With no pucks listed the striker is not blocked and its slider stays as it is.
    if (coinList.empty()) return;
    for (auto& ref : coinList)
        if (engine::Object* o = ref.get())
            if (auto* coin = o->getComponent<CoinController>()) coin->resetCoinToPos();
    isStrikerBlocked = true;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    invoke(&PulledStriker::resetCoinsSettled, 2.0f);
}

void PulledStriker::resetCoinsSettled() {
    isStrikerBlocked = false;
    if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
}

}  // namespace quorvel
