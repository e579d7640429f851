#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_core.h"

namespace engine {

using detail::TweenCore;

TweenManager::TweenManager(Runtime& runtime) : installedIn_(&runtime) {
    runtime.tweens = this;
}

TweenManager::~TweenManager() {
    for (auto& core : tweens_) {
        core->kill();
        core->release();
    }
    // Only touch the runtime if it is still the running one (a test may end it first).
    if (installedIn_ && Runtime::exists() && &Runtime::instance() == installedIn_ &&
        installedIn_->tweens == this)
        installedIn_->tweens = nullptr;
}

TweenManager* TweenManager::current() {
    return Runtime::exists() ? Runtime::instance().tweens : nullptr;
}

TweenManager& TweenManager::instance() {
    if (TweenManager* manager = current()) return *manager;
    log::error(
        "tweens: TweenManager::instance() with no manager installed; make one with "
        "TweenManager(runtime) and plug advance() into the frame loop's tween stage");
    std::abort();
}

void TweenManager::add(std::shared_ptr<TweenCore> core) {
    if (core) tweens_.push_back(std::move(core));
}

void TweenManager::advance(float scaledDelta, float unscaledDelta) {
    if (advancing_) {
        log::error("tweens: advance() called from inside a tween callback; ignored");
        return;
    }
    advancing_ = true;
    const std::size_t n = tweens_.size();  // tweens made from here on start next frame
    for (std::size_t i = 0; i < n; ++i) {
        // By pointer, not by reference into the vector, which callbacks may grow. Nothing is
        // removed from it before cleanUp(), so the core outlives this pass.
        TweenCore* core = tweens_[i].get();
        if (!core->live() || core->nested) continue;
        if (!core->targetsAlive()) {
            core->kill();
            continue;
        }
        core->goTo(core->elapsed + (core->unscaled ? unscaledDelta : scaledDelta));
    }
    advancing_ = false;
    cleanUp();
}

void TweenManager::cleanUp() {
    auto keep = std::stable_partition(tweens_.begin(), tweens_.end(), [](const auto& core) {
        return core->live() && !core->nested;
    });
    for (auto it = keep; it != tweens_.end(); ++it)
        if (!(*it)->nested) (*it)->release();  // a sequence releases its own items
    tweens_.erase(keep, tweens_.end());
}

void TweenManager::killAll(ObjectRef target, bool complete) {
    if (target.id().isNull()) return;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore* core = tweens_[i].get();  // as in advance()
        if (!core->live() || core->nested || !core->involves(target)) continue;
        if (complete) {
            core->completeNow();
        } else {
            core->kill();
        }
    }
}

void TweenManager::clear() {
    // Removed at the end of the next advance(): a callback may be running right now.
    for (auto& core : tweens_) core->kill();
}

std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& c) { return c->live() && !c->nested; }));
}

bool TweenManager::isTweening(ObjectRef target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& c) {
        return c->live() && !c->nested && c->involves(target);
    });
}

}  // namespace engine
