/*
 * Turns a finger on the board into a shot's aim and power, then launches the striker. press fixes
 * the point that distance and aim are measured from, follow updates the thrust, ring and facing
 * each frame, and show draws whatever thrust is held. release hands that thrust back and clears
 * the pull without touching the body; the caller passes it to launchStriker, which pushes along
 * the facing that follow left.
 */
#include "game/striker/striker_pull.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "game/common/platform_kind.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"

namespace quorvel {
namespace {
glm::vec3 unitFlat(glm::vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 0.0f ? v / l : glm::vec3(0.0f);
}
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
void setShown(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
// Whether the finger is on the striker's own disc.
bool onStriker(const PullView& view, glm::vec3 finger) {
    // Only a capsule collider counts as the disc; with none, the finger is never on the striker
    // and coming back to it does not clear the thrust.
    if (!view.striker) return false;
    auto* disc = view.striker->getComponent<engine::CapsuleCollider>();
    if (!disc) return false;
    return glm::distance(finger, flat(view.striker->transform().position())) <= disc->radius();
}
}  // namespace

glm::vec3 StrikerPull::fingerOnBoard(const PullView& view) const {
    auto* input = engine::Runtime::instance().input;
    engine::Camera* cam = view.camera ? view.camera : engine::Camera::main();
    if (!input || !cam) return glm::vec3(0.0f);
    return flat(cam->screenToWorld(input->pointerPosition()));
}

float StrikerPull::thrustFor(float distance) const {
    return distance * static_cast<float>(scaleMultiplier) * static_cast<float>(thrustMultiplier);
}

// With the default band the full thrust is 14400, so 2880, the thrust at d = 0.3, gives 0.2. A
// band of zero length gives 0 rather than a division by zero.
float StrikerPull::powerOf(float thrust) const {
    const float full = thrustFor(maxDist);
    return full > 0.0f ? std::clamp(thrust / full, 0.0f, 1.0f) : 0.0f;
}

void StrikerPull::press(const PullView& view) {
    held_ = true;
    pressPoint_ = fingerOnBoard(view);
    thrust_ = 0.0f;
    // Gives a phone's first follow something to compare with: until the finger moves from here,
    // the thrust stays 0.
    if (auto* input = engine::Runtime::instance().input) lastPointer_ = input->pointerPosition();
}

void StrikerPull::follow(const PullView& view) {
    if (!held_) return;
    const glm::vec3 finger = fingerOnBoard(view);
    bool mayChange = true;
    if (isPhonePlatform()) {
        // A second finger (a pinch, a palm) must not change a pull in progress.
        auto* input = engine::Runtime::instance().input;
        const glm::vec2 now = input ? input->pointerPosition() : glm::vec2(0.0f);
        mayChange = input && input->touchCount() == 1 && now != lastPointer_;
        // Updated even while a second finger is down, so movement made meanwhile is not counted as
        // new once it lifts.
        lastPointer_ = now;
    }
    if (mayChange) {
        if (onStriker(view, finger)) {
            // Brought back onto the striker: the player has taken the shot back.
            thrust_ = 0.0f;
        } else {
            // A pull beyond the band is a full-power pull: a fast flick whose first measured
            // frame is already past maxDist would otherwise keep a thrust of 0 and fire nothing.
            const float d = std::min(glm::distance(finger, pressPoint_), maxDist);
            if (d > minDist) {
                thrust_ = thrustFor(d);
                // The ring stops growing before the power does: d = 0.35 gives a scale of 2.3, but
                // d = 0.5 gives 2.9 and leaves the ring as it was, while thrust rises up to
                // maxDist.
                const float s = d * static_cast<float>(scaleMultiplier) + minScale;
                if (s < maxScaleFactor) {
                    if (view.ring) view.ring->transform().setLocalScale(glm::vec3(s));
                    setShown(view.glow, false);
                }
            }
        }
    }
    if (view.gauge && view.control)
        view.gauge->stayClearOf(finger.x - view.control->transform().position().x);
    if (fires() && view.striker) {
        const glm::vec3 aim = unitFlat(pressPoint_ - finger);
        if (glm::length(aim) > 0.0f) {
            const glm::vec3 cur = unitFlat(view.striker->transform().forward());
            const float from = std::atan2(cur.x, cur.z);
            const float to = std::atan2(aim.x, aim.z);
            // remainder takes the short way round: from 170° to -170° the plain difference is
            // -340°, which becomes a turn of +20°. The default step exceeds half a turn, so it
            // limits nothing.
            const float delta =
                std::clamp(std::remainder(to - from, 2.0f * static_cast<float>(M_PI)), -step, step);
            view.striker->transform().setEulerAngles({0.0f, glm::degrees(from + delta), 0.0f});
        }
    }
}

void StrikerPull::show(const PullView& view) const {
    const bool strong = fires();
    setShown(view.ring, strong);
    showPowerIndicators(view, strong, powerOf(thrust_));
    setShown(view.glow, !strong);
}

float StrikerPull::release() {
    // Worked out before the fields are cleared. The result is either 0 or above THRUST_THRESHOLD,
    // never between.
    const float fired = held_ && fires() ? thrust_ : 0.0f;
    if (fired > 0.0f) {
        engine::log::debug("Thrust Value :", fired);
    } else {
        engine::log::debug("Not Enough Thrust");
    }
    held_ = false;
    pressPoint_ = glm::vec3(0.0f);
    thrust_ = 0.0f;
    return fired;
}

void StrikerPull::drop() {
    held_ = false;
    pressPoint_ = glm::vec3(0.0f);
    thrust_ = 0.0f;
}

void launchStriker(const PullView& view, float thrust) {
    if (view.striker) {
        // Made solid before the push, so that the striker hits pucks instead of passing through
        // them.
        if (auto* c = view.striker->getComponent<engine::Collider>()) c->setTrigger(false);
        if (auto* b = view.striker->getComponent<engine::Rigidbody>())
            b->addForce(view.striker->transform().forward() * thrust);
    }
    if (view.ring) view.ring->transform().setLocalScale(glm::vec3(0.5f));
    setShown(view.glow, false);
}

void showPowerIndicators(const PullView& view, bool on, float power) {
    if (view.gauge) {
        view.gauge->object().setActive(on);
        if (on) view.gauge->setPower(power);
    }
    if (view.guide) {
        view.guide->object().setActive(on);
        if (on) view.guide->setPower(power);
    }
}

}  // namespace quorvel
