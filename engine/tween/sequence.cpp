/*
 * Builds a timeline by filling one shared core with items sorted by start time. Every adding
 * method first asks canAdd, then either lets place file the item or, for a wait, just moves the
 * end. Two running marks steer this: sequenceEnd, where the next append goes, and lastAt, where
 * the next join goes. Playback is not done here; the core is registered with the manager as soon
 * as it is created, and filled afterwards.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {

using detail::TweenCore;
using detail::TweenKind;

Sequence Sequence::create() {
    auto core = std::make_shared<TweenCore>();
    core->kind = TweenKind::Sequence;
    if (TweenManager* manager = TweenManager::current()) {
        manager->add(core);
    } else {
        log::error("tweens: no TweenManager installed; the sequence does nothing");
        // A killed core makes canAdd refuse everything, so a chain of calls on this sequence stays
        // harmless.
        core->kill();
    }
    return Sequence(std::move(core));
}

// Waits and callbacks pass null, as only the sequence itself needs checking for them.
bool Sequence::canAdd(const TweenHandle* item) const {
    if (!core_ || !core_->live()) return false;
    if (core_->started) {
        log::warn("tweens: an item added to a sequence that has already started is ignored");
        return false;
    }
    if (!item) return true;
    const std::shared_ptr<TweenCore>& c = item->core_;
    if (!c || !c->live()) return false;
    // The nested flag is set by place and keeps one tween from being driven from two places.
    if (c == core_ || c->nested) {
        log::warn("tweens: a tween already in a sequence cannot be added again");
        return false;
    }
    // Only a warning: the tween is still accepted.
    if (c->started) log::warn("tweens: a tween that already started is added to a sequence");
    return true;
}

void Sequence::place(double at, const std::shared_ptr<TweenCore>& item) {
    // An endless item has no finite length, so the end of the timeline could not be computed
    // below.
    if (item->loops < 0) {
        log::warn("tweens: an endless tween in a sequence plays one pass");
        item->loops = 1;
    }
    item->nested = true;
    auto& items = core_->items;
    // After every item that starts at the same time, so equal starts keep the order they came in.
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](double t, const TweenCore::Item& i) { return t < i.at; });
    items.insert(pos, TweenCore::Item{at, item});
    core_->lastAt = at;
    // An item may lie inside the span already covered. With the end at 2 s, a 1 s item inserted at
    // 0.5 leaves it at 2, while a 3 s item moves it to 3.5.
    core_->sequenceEnd = std::max(core_->sequenceEnd, at + item->totalLength());
}

Sequence& Sequence::append(const TweenHandle& item) {
    if (canAdd(&item)) place(core_->sequenceEnd, item.core_);
    return *this;
}

Sequence& Sequence::join(const TweenHandle& item) {
    if (canAdd(&item)) place(core_->lastAt, item.core_);
    return *this;
}

Sequence& Sequence::insert(float atSeconds, const TweenHandle& item) {
    if (canAdd(&item)) place(std::max(0.0f, atSeconds), item.core_);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    // No item is stored, and lastAt stays put, so a join after a wait still starts with the
    // earlier item.
    if (canAdd(nullptr)) core_->sequenceEnd += std::max(0.0f, seconds);
    return *this;
}

namespace {
// The function travels as the onComplete of a bare core, which is never handed to the manager
// itself.
std::shared_ptr<TweenCore> callbackItem(std::function<void()> fn) {
    auto c = std::make_shared<TweenCore>();
    c->kind = TweenKind::Callback;
    c->onComplete = std::move(fn);
    return c;
}
}  // namespace

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (canAdd(nullptr)) place(core_->sequenceEnd, callbackItem(std::move(fn)));
    return *this;
}

Sequence& Sequence::insertCallback(float atSeconds, std::function<void()> fn) {
    if (canAdd(nullptr)) place(std::max(0.0f, atSeconds), callbackItem(std::move(fn)));
    return *this;
}

}  // namespace engine
