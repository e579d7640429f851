#pragma once
// Tweens: a property driven from its current value to an end value over a time, along an ease.
//
//   engine::tweenScale(t, glm::vec3(0.95f),
//   0.1f).setEase(engine::Ease::OutCubic).setUnscaled(true); engine::killTweens(object.ref());
//
// Timing (the tween stage of the frame loop, after routines and before lateUpdate):
// - A tween made before the tween stage of a frame (in update, a routine, a delayed call, or before
//   the first frame) first advances in that same stage, by that frame's whole delta. One made
//   during the tween stage (in a tween's callback) first advances in the next frame. So a
//   d-second tween made in update ends in the (d * 60)-th tween stage counting its own, at 1/60 s.
// - Elapsed time is kept in double; being within 10 microseconds of the end counts as the end,
//   so sums of 1/60 s steps end on the frame one expects.
// - The start value is read when the tween starts, i.e. in its first advance after its delay, not
//   when it is made: a tween appended to a sequence starts from where the previous one left off.
// - On its last frame the property is set to the end value exactly (the eases are exact at 1);
//   then onUpdate runs, then onComplete. A yoyo with an even loop count ends on the start value.
// - Scaled tweens advance by the scaled frame time, so a time scale of 0 freezes them; unscaled
//   ones (setUnscaled(true)) advance by the real frame time and keep playing.
// - A tween with a target object (every transform tween; value and text tweens given one) is
//   dropped silently, without callbacks, once that object is gone; it never touches a dead object.
//   Deactivating the object does not pause its tweens; only destruction or a kill stops them.
//
// Handles are cheap shared references; a default-constructed handle is inert. Setters are meant to
// be chained right after the factory call, before the tween's first advance (setting the delay or
// the loops of a running tween is not supported).
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class Sequence;
class TweenManager;

namespace detail {
struct TweenCore;
}

enum class LoopMode {
    Restart,  // every pass runs start -> end
    Yoyo,     // passes alternate start -> end, end -> start
};

// What tweens and sequences share: state, kill/complete, delay, time base, target and callbacks.
class TweenHandle {
  public:
    // Scheduled or running: neither finished nor killed.
    bool isActive() const;
    // Reached its end (by running out or by complete()).
    bool isComplete() const;
    // Stops where it is; no more callbacks. With complete = true, same as complete().
    void kill(bool complete = false);
    // Jumps to the end at once: sets the end value, runs onUpdate and onComplete (a sequence runs
    // every remaining item in order). Does nothing on a finished or killed tween.
    void complete();
    // One pass, without delay or loops.
    float duration() const;
    ObjectRef target() const;
    bool valid() const { return core_ != nullptr; }

  protected:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    void doSetDelay(float seconds);
    void doSetUnscaled(bool unscaled);
    void doSetTarget(ObjectRef target);
    void doOnStart(std::function<void()> fn);
    void doOnUpdate(std::function<void()> fn);
    void doOnComplete(std::function<void()> fn);

    std::shared_ptr<detail::TweenCore> core_;
    friend class Sequence;
    friend class TweenManager;
};

template <typename Self>
class TweenSetters : public TweenHandle {
  public:
    // Seconds to wait, on the tween's own time base, before it starts.
    Self& setDelay(float seconds) {
        doSetDelay(seconds);
        return self();
    }
    // true: runs on real time, ignoring the time scale (pause menus, button feedback).
    Self& setUnscaled(bool unscaled = true) {
        doSetUnscaled(unscaled);
        return self();
    }
    // Ties the tween to an object: killTweens(object) stops it, and it is dropped once the
    // object is gone. Transform tweens are tied to their object already.
    Self& setTarget(ObjectRef target) {
        doSetTarget(target);
        return self();
    }
    // Runs once, when the tween starts (after its delay), before its first update.
    Self& onStart(std::function<void()> fn) {
        doOnStart(std::move(fn));
        return self();
    }
    // Runs after every frame's change of the property, the last one included.
    Self& onUpdate(std::function<void()> fn) {
        doOnUpdate(std::move(fn));
        return self();
    }
    // Runs once when the tween reaches its end, after the end value is set. Not on kill().
    Self& onComplete(std::function<void()> fn) {
        doOnComplete(std::move(fn));
        return self();
    }

  protected:
    TweenSetters() = default;
    explicit TweenSetters(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSetters<Tween> {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenSetters(std::move(core)) {}

    Tween& setEase(Ease ease);
    // count passes in all; -1 loops until killed (not allowed inside a sequence).
    Tween& setLoops(int count, LoopMode mode = LoopMode::Restart);
    Ease ease() const;
};

// ---- factories: each makes a tween, hands it to the running TweenManager and returns it ----
// Without an installed manager they log an error and return an inert handle.

// World position.
Tween tweenMove(Transform& transform, glm::vec3 to, float duration);
Tween tweenLocalMove(Transform& transform, glm::vec3 to, float duration);
// Local scale.
Tween tweenScale(Transform& transform, glm::vec3 to, float duration);
// World rotation to the given Euler angles (degrees, as Transform::setEulerAngles), along the
// shortest arc; ends on exactly Transform::fromEuler(eulerTo).
Tween tweenRotate(Transform& transform, glm::vec3 eulerTo, float duration);
Tween tweenLocalRotate(Transform& transform, glm::vec3 eulerTo, float duration);
// Any float: setter(value) every frame, from `from` to `to`. With a target, dropped when it goes.
Tween tweenValue(float from, float to, float duration, std::function<void(float)> setter,
                 ObjectRef target = {});
// Any float property read when the tween starts (fades: the current opacity to `to`).
Tween tweenFloat(ObjectRef target, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration);
// Any vector property read when the tween starts (a UI element's screen position, ...).
Tween tweenVector(ObjectRef target, std::function<glm::vec3()> getter,
                  std::function<void(glm::vec3)> setter, glm::vec3 to, float duration);
// Counts a number from `from` to `to`, handing its text to `setter` whenever the text changes.
// With scramble, digits not yet settled show random numerals: a digit is settled once it and every
// digit left of it match the final number's (so the leading digits lock in as the count nears
// its end). Numerals come from the runtime's random generator, so a seed replays the same texts.
// The last text is exactly the decimal text of `to`.
Tween tweenText(ObjectRef target, long from, long to, float duration,
                std::function<void(const std::string&)> setter, bool scramble = false);

// Kills every tween and sequence tied to `target` (see TweenManager::killAll).
void killTweens(ObjectRef target, bool complete = false);

}  // namespace engine
