#pragma once
// Internal to the tween module: the shared state behind Tween and Sequence handles.
//
// A core is driven by goTo(t), where t is its own elapsed time since it was scheduled, delay
// included. The manager calls it for top-level cores with the accumulated frame time; a sequence
// calls it for its items with its local time minus the item's start. Cores never free their
// callbacks while one may be running: release() is called only by the manager's clean-up after
// the tween stage (and by its destructor), which also breaks cycles of handles captured in
// their own callbacks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::detail {

// Being this close to an end counts as being there (sums of 1/60 s steps fall a hair short).
inline constexpr double kTimeEpsilon = 1e-5;

// A tweened property: begin() reads the start value when the tween starts; apply(e) writes the
// value at eased progress e, giving exactly the start value at e == 0 and the end value at e == 1.
struct Property {
    virtual ~Property() = default;
    virtual void begin() {}
    virtual void apply(float e) = 0;
};

enum class TweenState { Running, Completed, Killed };
enum class TweenKind { Tween, Sequence, Callback };

struct TweenCore {
    TweenKind kind = TweenKind::Tween;
    TweenState state = TweenState::Running;
    float duration = 0.0f;  // one pass
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    int loops = 1;  // -1: until killed
    LoopMode loopMode = LoopMode::Restart;
    ObjectRef target;     // null: tied to no object
    bool nested = false;  // an item of a sequence; the manager does not drive it
    bool started = false;
    double elapsed = 0.0;

    // The property driven; null for sequences, callbacks and tweens of nothing.
    std::unique_ptr<Property> property;
    std::function<void()> onStart, onUpdate, onComplete;

    struct Item {
        double at;  // start within the sequence, seconds
        std::shared_ptr<TweenCore> core;
    };
    std::vector<Item> items;  // sequences only, ordered by `at`
    double sequenceEnd = 0.0;
    double lastAt = 0.0;  // start of the item appended last (join places items there)

    bool live() const { return state == TweenState::Running; }
    // One pass without delay: the duration, or the span of a sequence's items.
    double passLength() const;
    // Delay plus every pass; a negative loop count counts as one pass.
    double totalLength() const;
    // False once any object this core (or an item of it) is tied to is gone.
    bool targetsAlive() const;
    bool involves(ObjectRef object) const;

    void goTo(double t);
    void completeNow();
    void kill() {
        if (live()) state = TweenState::Killed;
    }
    // Drops the callbacks (and the items' callbacks). Never while one may be running.
    void release();

  private:
    void goToTween(double t);
    void goToSequence(double t);
    bool ensureStarted();
    void finishTween();
    void finishSequence();
    void applyProgress(float p);
};

}  // namespace engine::detail
