/*
 * Moves a core to an absolute time of its own: a tween turns it into a pass and a progress, a
 * sequence hands it on to its items less their start, a callback fires at once. User callbacks may
 * kill the core at any moment, so live() is asked again wherever work follows one. Items stay in
 * the list until release(), which lets a sequence keep walking it while callbacks run.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Runs a user callback. The slot is emptied while it runs, so a callback that replaces itself
// (or its tween's other callbacks) never destroys the function that is executing.
void fire(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    fn();
    // A slot refilled during the call keeps its new function; an empty one gets the old function
    // back, so onUpdate can fire again next frame.
    if (!slot) slot = std::move(fn);
}

bool gone(const ObjectRef& target) {
    // A null id means tied to nothing and never counts as gone.
    return !target.id().isNull() && !target.get();
}

}  // namespace

double TweenCore::passLength() const {
    switch (kind) {
        case TweenKind::Tween:
            return std::max(0.0f, duration);
        case TweenKind::Sequence:
            return sequenceEnd;
        case TweenKind::Callback:
            return 0.0;
    }
    return 0.0;
}

double TweenCore::totalLength() const {
    // Zero loops still make one pass. Delay 0.5, duration 2 and loops 3 give 0.5 + 2 * 3 = 6.5.
    const int passes = loops < 0 ? 1 : std::max(1, loops);
    return std::max(0.0f, delay) + passLength() * passes;
}

bool TweenCore::targetsAlive() const {
    if (gone(target)) return false;
    for (const Item& item : items)
        if (!item.core->targetsAlive()) return false;
    return true;
}

bool TweenCore::involves(ObjectRef object) const {
    if (object.id().isNull()) return false;
    if (target == object) return true;
    for (const Item& item : items)
        if (item.core->involves(object)) return true;
    return false;
}

void TweenCore::goTo(double t) {
    if (!live()) return;
    switch (kind) {
        case TweenKind::Tween:
            goToTween(t);
            break;
        case TweenKind::Sequence:
            goToSequence(t);
            break;
        case TweenKind::Callback:
            elapsed = t;
            // Set before the callback, so kill() or goTo() called from inside it does nothing.
            state = TweenState::Completed;
            fire(onComplete);
            break;
    }
}

bool TweenCore::ensureStarted() {
    if (started) return live();
    // Raised first, so a callback that drives this core again cannot begin the property twice.
    started = true;
    if (property) property->begin();
    fire(onStart);
    return live();
}

void TweenCore::applyProgress(float p) {
    if (property) property->apply(evaluate(ease, p));
}

void TweenCore::goToTween(double t) {
    if (gone(target)) {
        kill();
        return;
    }
    elapsed = t;
    if (t + kTimeEpsilon < delay) return;
    if (!ensureStarted()) return;
    const double active = std::max(0.0, t - delay);
    const double pass = passLength();
    const bool endless = loops < 0;
    const int passes = endless ? 1 : std::max(1, loops);
    // A pass of no length finishes at once, even when endless, and so never reaches the division
    // below.
    if (pass <= 0.0 || (!endless && active + kTimeEpsilon >= pass * passes)) {
        finishTween();
        return;
    }
    // With pass 2 and active 3.5, loop is 1 and p is 0.75; yoyo runs odd loops backwards, giving
    // 0.25.
    const double loop = std::floor(active / pass);
    float p = static_cast<float>((active - loop * pass) / pass);
    if (loopMode == LoopMode::Yoyo && std::fmod(loop, 2.0) == 1.0) p = 1.0f - p;
    applyProgress(p);
    if (!live()) return;
    fire(onUpdate);
}

void TweenCore::finishTween() {
    // An even number of yoyo passes comes back to the start; anything else ends on the end.
    const bool backAtStart = loopMode == LoopMode::Yoyo && loops > 0 && loops % 2 == 0;
    applyProgress(backAtStart ? 0.0f : 1.0f);
    if (!live()) return;
    fire(onUpdate);
    if (!live()) return;
    state = TweenState::Completed;
    fire(onComplete);
}

void TweenCore::goToSequence(double t) {
    elapsed = t;
    if (t + kTimeEpsilon < delay) return;
    if (!ensureStarted()) return;
    const double local = t - delay;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items are ordered by start, so the first one not yet due ends the search.
        if (local + kTimeEpsilon < items[i].at) break;
        TweenCore* item = items[i].core.get();  // items are only dropped by release()
        // An item at 1.5 gets 0.5 when local is 2. Items already finished are skipped.
        if (item->live()) item->goTo(local - items[i].at);
        if (!live()) return;
    }
    fire(onUpdate);
    if (!live()) return;
    if (local + kTimeEpsilon >= sequenceEnd) finishSequence();
}

void TweenCore::finishSequence() {
    state = TweenState::Completed;
    fire(onComplete);
}

void TweenCore::completeNow() {
    if (!live()) return;
    if (!targetsAlive()) {
        kill();
        return;
    }
    switch (kind) {
        case TweenKind::Tween:
            // Skips what is left of the delay, but a tween not yet started still reads its start
            // value and fires onStart first.
            if (ensureStarted()) finishTween();
            break;
        case TweenKind::Sequence:
            goToSequence(std::max(elapsed, static_cast<double>(delay) + sequenceEnd));
            break;
        case TweenKind::Callback:
            goTo(0.0);
            break;
    }
}

void TweenCore::release() {
    property.reset();
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    // Others may share an item's core, so its callbacks are dropped before the list lets go of it.
    for (Item& item : items) item.core->release();
    items.clear();
}

}  // namespace engine::detail
