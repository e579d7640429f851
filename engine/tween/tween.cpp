/*
 * Creates tweens and gives callers handles to steer them. A factory wraps what is to change in a
 * Property, makeCore puts that into a TweenCore with its target and length, and schedule registers
 * the core with the current manager and returns a handle sharing it. From then on a property works
 * in two steps: begin captures the start value where one has to be read, and apply writes the
 * value for an eased factor. Handles hold no state beyond the core pointer, so copies of a handle
 * all act on the same tween.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {

using detail::Property;
using detail::TweenCore;

// ---------------------------------------------------------------- handles

bool TweenHandle::isActive() const {
    // An empty handle answers false here and in isComplete, so both being false does not prove
    // that a tween was killed.
    return core_ && core_->live();
}
bool TweenHandle::isComplete() const {
    return core_ && core_->state == detail::TweenState::Completed;
}

void TweenHandle::kill(bool complete) {
    if (complete) {
        this->complete();
    } else if (core_) {
        core_->kill();
    }
}

void TweenHandle::complete() {
    if (!core_) return;
    std::shared_ptr<TweenCore> keep = core_;  // a callback may reassign this very handle
    keep->completeNow();
}

float TweenHandle::duration() const {
    return core_ ? static_cast<float>(core_->passLength()) : 0.0f;
}
ObjectRef TweenHandle::target() const {
    return core_ ? core_->target : ObjectRef{};
}

// Setters on a finished or killed tween are ignored: nothing would run them, and storing
// callbacks there could keep captured handles alive in a cycle.
void TweenHandle::doSetDelay(float seconds) {
    // Negative delays become 0.
    if (core_ && core_->live()) core_->delay = std::max(0.0f, seconds);
}
void TweenHandle::doSetUnscaled(bool unscaled) {
    if (core_ && core_->live()) core_->unscaled = unscaled;
}
void TweenHandle::doSetTarget(ObjectRef target) {
    if (core_ && core_->live()) core_->target = target;
}
// There is one slot per kind of callback, so a second call replaces the first function instead of
// adding to it.
void TweenHandle::doOnStart(std::function<void()> fn) {
    if (core_ && core_->live()) core_->onStart = std::move(fn);
}
void TweenHandle::doOnUpdate(std::function<void()> fn) {
    if (core_ && core_->live()) core_->onUpdate = std::move(fn);
}
void TweenHandle::doOnComplete(std::function<void()> fn) {
    if (core_ && core_->live()) core_->onComplete = std::move(fn);
}

Tween& Tween::setEase(Ease ease) {
    if (core_ && core_->live()) core_->ease = ease;
    return *this;
}

Tween& Tween::setLoops(int count, LoopMode mode) {
    if (core_ && core_->live()) {
        // Any negative count means endless and is stored as -1; 0 is raised to one pass. So -5
        // gives -1, 0 gives 1 and 3 stays 3.
        core_->loops = count < 0 ? -1 : std::max(1, count);
        core_->loopMode = mode;
    }
    return *this;
}

Ease Tween::ease() const {
    return core_ ? core_->ease : kDefaultEase;
}

// ---------------------------------------------------------------- properties

namespace {

// The ends are returned as they are because the formula can miss them in float arithmetic: from
// 100000000 to 1, b - a rounds to -100000000 and the sum gives 0 instead of 1. Factors outside [0,
// 1] extrapolate, so 0 to 10 at 1.1 gives 11.
float mix(float a, float b, float e) {
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return a + (b - a) * e;
}

glm::vec3 mix(glm::vec3 a, glm::vec3 b, float e) {
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return a + (b - a) * e;
}

// A value read from the property when the tween starts.
template <typename V, typename Get, typename Set>
struct ReadProperty : Property {
    Get get;
    Set set;
    V from{};
    V to;
    ReadProperty(Get g, Set s, V end) : get(std::move(g)), set(std::move(s)), to(end) {}
    // Must run before the first apply; until then from is a default value, and the property would
    // jump there.
    void begin() override { from = get(); }
    void apply(float e) override { set(mix(from, to, e)); }
};

// V is deduced from the end value, so its type decides which mix is used and what the setter
// receives.
template <typename V, typename Get, typename Set>
std::unique_ptr<Property> readProperty(Get get, Set set, V to) {
    return std::make_unique<ReadProperty<V, Get, Set>>(std::move(get), std::move(set), to);
}

// Both ends are known when it is made, so nothing is read at the start. An empty setter is
// tolerated, unlike in ReadProperty.
struct FixedValue : Property {
    float from;
    float to;
    std::function<void(float)> set;
    FixedValue(float a, float b, std::function<void(float)> s)
        : from(a), to(b), set(std::move(s)) {}
    void apply(float e) override {
        if (set) set(mix(from, to, e));
    }
};

struct Rotation : Property {
    // Not owned. It is valid only as long as the transform lives, so the tween relies on its
    // target being that transform's object.
    Transform* transform;
    bool local;
    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to;
    Rotation(Transform* t, bool l, glm::quat end) : transform(t), local(l), to(end) {}
    void begin() override { from = local ? transform->localRotation() : transform->rotation(); }
    void apply(float e) override {
        // slerp takes the shorter arc by flipping the sign of the end quaternion when needed, so
        // its last value could be -to: the same rotation but other components. Setting to itself
        // at 1 avoids that.
        const glm::quat q = e == 0.0f ? from : e == 1.0f ? to : glm::slerp(from, to, e);
        if (local) {
            transform->setLocalRotation(q);
        } else {
            transform->setRotation(q);
        }
    }
};

// Keeps the last text sent, so the setter hears only of changes. final is the target's text,
// against which scrambling compares digits.
struct CountText : Property {
    long from;
    long to;
    bool scramble;
    std::function<void(const std::string&)> set;
    std::string final;
    std::string last;
    bool sent = false;
    Random fallback;  // only when no Runtime exists (standalone use)

    CountText(long a, long b, bool s, std::function<void(const std::string&)> fn)
        : from(a), to(b), scramble(s), set(std::move(fn)), final(std::to_string(b)) {}

    Random& random() { return Runtime::exists() ? Runtime::instance().random() : fallback; }

    void apply(float e) override {
        long n = to;
        if (e == 0.0f) {
            n = from;
        } else if (e != 1.0f) {
            // Subtracting in double avoids overflow when the two ends are far apart as longs.
            const double span = static_cast<double>(to) - static_cast<double>(from);
            // Rounds to the nearest number, halves away from zero: 0 to 10 at 0.25 is 2.5 and
            // shows 3. An overshooting ease counts past the target for a while.
            n = from + static_cast<long>(std::llround(span * static_cast<double>(e)));
        }
        std::string text = std::to_string(n);
        // Once the count equals the target the text is shown plainly, even before the last frame.
        if (scramble && n != to) scrambleUnsettled(text);
        if (sent && text == last) return;
        sent = true;
        last = text;
        if (set) set(last);
    }

    // Digits are compared only when both texts have the same length, since otherwise equal
    // positions have different place values. With final "1250", "1237" keeps "12" and scrambles
    // two digits, while "987" is scrambled whole.
    void scrambleUnsettled(std::string& text) {
        const std::size_t first = text[0] == '-' ? 1 : 0;
        std::size_t settled = 0;
        if (text.size() == final.size())
            while (settled < text.size() && text[settled] == final[settled]) ++settled;
        // Starting no earlier than first keeps a minus sign in place.
        for (std::size_t i = std::max(settled, first); i < text.size(); ++i) {
            // No leading zero: a scrambled "0421" would read as a different kind of number.
            const bool leading = i == first && text.size() - first > 1;
            text[i] = static_cast<char>('0' + random().range(leading ? 1 : 0, 10));
        }
    }
};

// Negative durations become 0. The core takes over the property, which lives as long as the core
// holds it.
std::shared_ptr<TweenCore> makeCore(ObjectRef target, float duration,
                                    std::unique_ptr<Property> property) {
    auto core = std::make_shared<TweenCore>();
    core->target = target;
    core->duration = std::max(0.0f, duration);
    core->property = std::move(property);
    return core;
}

// The core is registered before the caller chains any setter. This works because the setters write
// to the same shared core, which has not advanced yet.
Tween schedule(std::shared_ptr<TweenCore> core) {
    if (TweenManager* manager = TweenManager::current()) {
        manager->add(core);
    } else {
        log::error(
            "tweens: no TweenManager installed (the app installs one; tests make one with "
            "TweenManager(runtime)); the tween does nothing");
        // The handle returned below is then valid() but not active, and its setters do nothing.
        core->kill();
        core->release();
    }
    return Tween(std::move(core));
}

}  // namespace

// ---------------------------------------------------------------- factories

Tween tweenMove(Transform& transform, glm::vec3 to, float duration) {
    // The closures outlive this call, so they carry a copy of the pointer. Both ends are in world
    // space: a moving parent does not shift the path.
    Transform* t = &transform;
    return schedule(makeCore(
        transform.object().ref(), duration,
        readProperty([t] { return t->position(); }, [t](glm::vec3 v) { t->setPosition(v); }, to)));
}

// Works in the parent's space, so the object still follows its parent while it moves.
Tween tweenLocalMove(Transform& transform, glm::vec3 to, float duration) {
    Transform* t = &transform;
    return schedule(makeCore(transform.object().ref(), duration,
                             readProperty([t] { return t->localPosition(); },
                                          [t](glm::vec3 v) { t->setLocalPosition(v); }, to)));
}

Tween tweenScale(Transform& transform, glm::vec3 to, float duration) {
    Transform* t = &transform;
    return schedule(makeCore(transform.object().ref(), duration,
                             readProperty([t] { return t->localScale(); },
                                          [t](glm::vec3 v) { t->setLocalScale(v); }, to)));
}

// The angles become one orientation when the tween is made, so whole turns are lost: a tween from
// 0 to 360 degrees shows no turn, and 0 to 270 goes 90 degrees the other way.
Tween tweenRotate(Transform& transform, glm::vec3 eulerTo, float duration) {
    return schedule(
        makeCore(transform.object().ref(), duration,
                 std::make_unique<Rotation>(&transform, false, Transform::fromEuler(eulerTo))));
}

Tween tweenLocalRotate(Transform& transform, glm::vec3 eulerTo, float duration) {
    return schedule(
        makeCore(transform.object().ref(), duration,
                 std::make_unique<Rotation>(&transform, true, Transform::fromEuler(eulerTo))));
}

Tween tweenValue(float from, float to, float duration, std::function<void(float)> setter,
                 ObjectRef target) {
    return schedule(
        makeCore(target, duration, std::make_unique<FixedValue>(from, to, std::move(setter))));
}

// Both functions are called without a check, so neither may be empty.
Tween tweenFloat(ObjectRef target, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration) {
    return schedule(
        makeCore(target, duration, readProperty(std::move(getter), std::move(setter), to)));
}

Tween tweenVector(ObjectRef target, std::function<glm::vec3()> getter,
                  std::function<void(glm::vec3)> setter, glm::vec3 to, float duration) {
    return schedule(
        makeCore(target, duration, readProperty(std::move(getter), std::move(setter), to)));
}

Tween tweenText(ObjectRef target, long from, long to, float duration,
                std::function<void(const std::string&)> setter, bool scramble) {
    return schedule(makeCore(target, duration,
                             std::make_unique<CountText>(from, to, scramble, std::move(setter))));
}

// Without a manager there is nothing to kill, so this does nothing and logs nothing.
void killTweens(ObjectRef target, bool complete) {
    if (TweenManager* manager = TweenManager::current()) manager->killAll(target, complete);
}

}  // namespace engine
