/*
 * Drives a striker that is pulled back and released, on a board without turns. A press starts the
 * pull, update() follows it and draws the indicators, and a release either drops a weak pull or
 * launches the striker and clears isStrikerRested, after which inputRefused() turns presses away.
 * A delayed check then repeats until the coins stand still. resetCoins() puts the coins back and
 * blocks the striker for two seconds meanwhile.
 */
#include "game/striker/striker_tutorial.h"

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
namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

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
    // The coins are kept as refs, and resetCoins() skips one whose get() comes back null.
    coinList.clear();
    for (engine::Object* c : engine::Runtime::instance().findAllWithTag(tags::kCoin))
        coinList.push_back(c->ref());
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

void StrikerTutorial::playOneShotAudio(engine::AudioClip* clip, float volume) {
    // The namespace is needed here: unqualified, the name would find this two-argument member and
    // the call would not compile.
    quorvel::playOneShotAudio(audioSource_, clip, volume);
}

// Asked on the press and again on the release, so a pull begun on a free striker does not shoot if
// the striker has become blocked in between.
bool StrikerTutorial::inputRefused() const {
    return isStrikerBlocked || !isStrikerRested || isControllerAI;
}

PullView StrikerTutorial::pullView() const {
    return PullView{mainCameraRef,    &object(),  visualObject, powerCircleObject,
                    glowCircleObject, powerGauge, aimGuide};
}

void StrikerTutorial::onPointerDown(const engine::PointerEvent&) {
    if (inputRefused()) return;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    pull.press(pullView());
    thrust = pull.thrust();
}

void StrikerTutorial::onPointerUp(const engine::PointerEvent&) {
    if (inputRefused()) return;
    thrust = pull.release();
    // Too weak a pull counts as a change of mind: the striker stays rested, the slider comes back
    // and the player can pull again.
    if (thrust < THRUST_THRESHOLD) {
        thrust = 0.0f;
        if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
        return;
    }
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    launchStriker(pullView(), thrust);
    isStrikerRested = false;
    // Cancelled first so that a single check is pending, one second after this shot.
    cancelInvoke(&StrikerTutorial::setThrustedTrue);
    invoke(&StrikerTutorial::setThrustedTrue, 1.0f);
    playStrikerShotSound();
    ++shotsFired_;
}

void StrikerTutorial::update() {
    // Runs ahead of the blocked test, so thrust keeps up with the pointer even while the striker
    // is blocked.
    if (isMouseDown()) {
        pull.follow(pullView());
        thrust = pull.thrust();
    }
    // Blocked outranks both the pull and the idle look: the other indicators go off and only the
    // blocked glow shows.
    if (isStrikerBlocked) {
        show(powerCircleObject, false);
        showPowerIndicators(pullView(), false, 0.0f);
        show(glowCircleObject, false);
        show(strikerBlockedGlowObject, true);
        return;
    }
    show(strikerBlockedGlowObject, false);
    if (!isMouseDown()) {
        // No rest check and no hand-over: once shot, the striker stays spent.
        show(powerCircleObject, false);
        showPowerIndicators(pullView(), false, 0.0f);
        if (isStrikerRested) show(glowCircleObject, true);
        return;
    }
    pull.show(pullView());
}

// Polls once a second until the coins are still. Coins that stop 2.4 s after the shot are noticed
// by the check at 3 s. Once strikerThrusted is set, later calls return at once.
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
    if (auto* clip = loadClip("Sounds/sfx_striker_shoot_" + std::to_string(n)))
        playOneShotAudio(clip, 1.0f);
}

void StrikerTutorial::resetCoins() {
    for (auto& ref : coinList)
        if (engine::Object* o = ref.get())
            if (auto* coin = o->getComponent<CoinController>()) coin->resetCoinToPos();
    // Holds input off while the coins settle, and update() shows the blocked glow for that time.
    // isStrikerRested is left alone, so a striker that has shot stays spent after the reset.
    isStrikerBlocked = true;
    if (strikerBaseMover) strikerBaseMover->hideSliderBaseMover();
    invoke(&StrikerTutorial::resetCoinsSettled, 2.0f);
}

void StrikerTutorial::resetCoinsSettled() {
    isStrikerBlocked = false;
    if (strikerBaseMover) strikerBaseMover->showSliderBaseMover();
}

}  // namespace quorvel
