/*
 * Takes a puck from the slide into a pocket and back again. A pocket trigger switches it off,
 * disappearCoin() picks its tray and tells the match, and routines glide it into the pocket and
 * fly it to the tray. A reset or an undo only stops these motions and sets a flag; update() then
 * moves the puck frame by frame and makes it solid and active on arrival. awake() must run first,
 * as the home position, full size and body come from there.
 */
#include "game/board/coin_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/board/puck_match.h"
#include "game/common/pocket_glide.h"
#include "game/common/tags.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/sound_gate.h"
#include "game/rules/match_state.h"

namespace quorvel {
namespace {
constexpr float kArrived = 0.00001f;

// The world point under an interface element, on the camera's near plane.
glm::vec3 worldPointOf(engine::ObjectRef element) {
    // Without the element or a main camera the result is the world origin.
    engine::Object* o = element.get();
    engine::Camera* cam = engine::Camera::main();
    if (!o || !cam) return glm::vec3(0.0f);
    glm::vec2 screen(o->transform().position().x, o->transform().position().y);
    if (auto* rt = o->getComponent<engine::RectTransform>()) screen = rt->position();
    return cam->screenToNearPlane(screen);
}
}  // namespace

// Must run before the puck is moved or shrunk, since it records the scene's position and size as
// home and full size. coinIndex must be set by then, as it names the clips: 3 loads
// sfx_puck_pot_3. A full size of 0.6 gives a pocket size of 0.6 / 1.2 = 0.5.
void CoinController::awake() {
    coinPos = transform().position();
    coinScale = transform().localScale();
    scaleDownFactor = 1.2f;
    coinScaleDown = coinScale / scaleDownFactor;
    isCoinActive = true;
    body_ = object().getComponent<engine::Rigidbody>();
    collider_ = object().getComponent<engine::Collider>();
    const std::string n = std::to_string(coinIndex);
    sfx_puck_hits_edge = loadClip("Sounds/sfx_puck_hits_edge_" + n);
    sfx_puck_hits_puck = loadClip("Sounds/sfx_puck_hits_puck_" + n);
    sfx_puck_pot = loadClip("Sounds/sfx_puck_pot_" + n);
    sfx_striker_hits_puck = loadClip("Sounds/sfx_striker_hits_puck_" + n);
    audioSource_ = &object().addComponent<engine::AudioSource>();
}

float CoinController::sqrSpeed() const {
    return body_ ? body_->sqrSpeed() : 0.0f;
}

bool anyCoinMoving(const std::vector<engine::ObjectRef>& coins) {
    for (const auto& ref : coins) {
        engine::Object* o = ref.get();
        auto* coin = o ? o->getComponent<CoinController>() : nullptr;
        // The limit is on the squared speed: 0.001 stands for a speed of about 0.03.
        if (coin && coin->sqrSpeed() >= 0.001f) return true;
    }
    return false;
}

void CoinController::setTrigger(bool trigger) {
    if (collider_) collider_->setTrigger(trigger);
}

void CoinController::onCollisionEnter(const engine::Collision& c) {
    engine::Object* other = c.other();
    if (!other) return;
    if (other->compareTag(tags::kBoundary)) {
        // The last argument grows with the square of the speed: 5 gives 0.25 and 10 gives 1, as
        // much as a pot gets. Here the puck's own speed counts, below it is the other piece's.
        playOneShotAudio(audioSource_, sfx_puck_hits_edge, c.selfSpeed * c.selfSpeed / 100.0f);
    } else if (other->compareTag(tags::kCoin)) {
        playOneShotAudio(audioSource_, sfx_puck_hits_puck, c.otherSpeed * c.otherSpeed / 100.0f);
    } else if (other->compareTag(tags::kStriker)) {
        playOneShotAudio(audioSource_, sfx_striker_hits_puck, c.otherSpeed * c.otherSpeed / 100.0f);
    }
}

void CoinController::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = other.object();
    // A puck sent home without having been potted is still active and may cross a pocket, hence
    // the reset check. Clearing isCoinActive next keeps a second trigger from potting it twice.
    if (!o.compareTag(tags::kPocketTrigger) || !isCoinActive || isResettingCoin) return;
    isCoinActive = false;
    if (body_) body_->setVelocity(glm::vec3(0.0f));
    setTrigger(true);
    pocketGoto = pocketPointFor(o.name(), pt1Pos, pt2Pos, pt3Pos, pt4Pos, pocketGoto);
    disappearCoin();
    playOneShotAudio(audioSource_, sfx_puck_pot, 1.0f);
}

void CoinController::disappearCoin() {
    auto& ls = crossScene().localStorage();
    engine::ObjectRef target;
    if (ls.game_Mode == GAME_MODE::CHALLENGE) {
        target = challenge_Goto;
    } else if (ls.isFreeStyle) {
        // In free style the tray belongs to whoever has the turn, or to player 1 without a match.
        const bool p1 = !match || match->turnNow() == TURN::PLAYER_1;
        if (coinType == COIN_BLACK) target = p1 ? p1_GotoB : p2_GotoB;
        if (coinType == COIN_WHITE) target = p1 ? p1_GotoW : p2_GotoW;
    } else if (match && coinType != COIN_QUEEN) {
        // Black and white: the puck flies to the owner of its colour, whoever potted it.
        const bool ownerIsP1 = coinType == seatColour(1);
        if (coinType == COIN_BLACK) target = ownerIsP1 ? p1_GotoB : p2_GotoB;
        if (coinType == COIN_WHITE) target = ownerIsP1 ? p1_GotoW : p2_GotoW;
    }
    if (coinType != COIN_QUEEN) gotoPos = worldPointOf(target);

    // Told only after the tray is chosen, so a turn change made there cannot alter the choice.
    if (match) match->puckPotted(*this);

    if (coinType == COIN_QUEEN) {
        object().setActive(false);
        return;
    }
    startRoutine(MoveToSpotWait());
}

engine::Routine CoinController::MoveToSpotWait() {
    co_await engine::finished(startRoutine(pocketGlide(
        transform(), pocketGoto, coinScale, coinScaleDown, Constants::COIN_POCKET_TIME)));
    // In other modes the puck stays where the glide ended until moveToPlayer() is called.
    if (crossScene().localStorage().game_Mode == GAME_MODE::CHALLENGE) moveToPlayer();
}

void CoinController::moveToPlayer() {
    if (object().activeInHierarchy()) startRoutine(MoveToSpot());
}

engine::Routine CoinController::MoveToSpot() {
    float elapsed = 0.0f;
    const float duration = Constants::COIN_TO_PLAYER_TIME;
    while (elapsed < duration) {
        const float t = std::min(1.0f, elapsed / duration);
        glm::vec3 p = transform().position();
        // t is a share of the gap still left, not of the whole path, so the flight starts slowly
        // and speeds up: at t = 0.5 a gap of 4 becomes 2.
        transform().setPosition(p + (gotoPos - p) * t);
        elapsed += engine::Runtime::instance().time().deltaTime;
        if (glm::distance(transform().position(), gotoPos) < kArrived) {
            if (crossScene().localStorage().game_Mode == GAME_MODE::CHALLENGE && match)
                match->bounceChallengeTarget();
            break;
        }
        co_await engine::nextFrame();
    }
    // Ends exactly on the target even when time ran out first, and at full size, ready to be shown
    // again.
    transform().setPosition(gotoPos);
    transform().setLocalScale(coinScale);
    object().setActive(false);
}

void CoinController::stopMotions() {
    // A pocket glide or a flight to the tray still running would go on shrinking the puck (and
    // its collider) or hide it on the way back.
    stopAllRoutines();
    engine::killTweens(object().ref());
    transform().setLocalScale(coinScale);
    if (body_) body_->setVelocity(glm::vec3(0.0f));
}

// Only starts the trip; update() carries the puck home. As a trigger it passes through other
// pieces on the way.
void CoinController::resetCoinToPos() {
    isResettingCoin = true;
    isUndoing = false;
    setTrigger(true);
    stopMotions();
    gotoPos = glm::vec3(0.0f);
    pocketGoto = glm::vec3(0.0f);
    object().setActive(true);
}

void CoinController::undoCoinToPos(glm::vec3 position) {
    // A glide into the pocket or a flight to the tray still under way would hide the puck again
    // when it ends.
    stopAllRoutines();
    if (body_) body_->setVelocity(glm::vec3(0.0f));
    undoLastPos = position;
    // update() tests the reset flag first, so leaving it set would send the puck home instead of
    // to undoLastPos.
    isResettingCoin = false;
    isUndoing = true;
    setTrigger(true);
    stopMotions();
    object().setActive(true);
}

void CoinController::update() {
    if (isResettingCoin) {
        const glm::vec3 target = isChallengeCoin ? challengeCoinPos : coinPos;
        glm::vec3 p = transform().position();
        if (glm::distance(p, target) < kArrived) {
            isResettingCoin = false;
            isCoinActive = true;
            transform().setLocalScale(coinScale);
            setTrigger(false);
        }
        // Each frame covers a tenth of the gap left: 1 becomes 0.9, then 0.81, and drops below
        // kArrived after about 110 frames.
        transform().setPosition(p + (target - p) * 0.1f);
    } else if (isUndoing) {
        glm::vec3 p = transform().position();
        if (glm::distance(p, undoLastPos) < kArrived) {
            isUndoing = false;
            isCoinActive = true;
            transform().setLocalScale(coinScale);
            setTrigger(false);
        }
        transform().setPosition(p + (undoLastPos - p) * 0.1f);
    } else {
        const float s = sqrSpeed();
        if (s > 0.01f) {
            glm::vec3 e = transform().localEulerAngles();
            // The turn per frame is a third of the squared speed: speed 3 adds 9 / 3 = 3 to the
            // angle.
            e.y += s / 3.0f;
            transform().setLocalEulerAngles(e);
        }
    }
}

}  // namespace quorvel
