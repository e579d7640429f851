/*
 * Plays out advertisements without a real SDK: one slot of flags per ad kind moves from loading to
 * loaded to showing, driven by timers in SimulatedAdService and by test calls in
 * ScriptedAdService. load(), show() and close() only change a slot or queue an event, and update()
 * delivers the outcome, so nothing completes until it is called. The scripted finishLoad(),
 * finishShow() and failShow() differ in that they notify listeners at once. Waiting initialize()
 * callbacks run at the end of update(), after that update's events.
 */
#include "engine/platform/ad_service.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {
// How long the simulated SDK takes to start.
constexpr float kSimulatedInitSeconds = 0.5f;

bool isRewardedKind(AdKind k) {
    return k == AdKind::Rewarded || k == AdKind::RewardedInterstitial;
}

// Takes the callbacks out before running them, because one may call initialize() again and push to
// the same vector, which would invalidate the loop's iterators. A callback added that way waits
// for the next call. Empty functions are skipped, since calling one throws.
void runAll(std::vector<std::function<void()>>& callbacks) {
    auto batch = std::move(callbacks);
    callbacks.clear();
    for (auto& f : batch)
        if (f) f();
}
}  // namespace

std::string_view toString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::SquareBanner:
            return "square banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded interstitial";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

std::string_view toString(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::FailedToLoad:
            return "failed to load";
        case AdEvent::Opened:
            return "opened";
        case AdEvent::FailedToShow:
            return "failed to show";
        case AdEvent::Rewarded:
            return "rewarded";
        case AdEvent::Closed:
            return "closed";
    }
    return "?";
}

// ---------------------------------------------------------------- simulated

SimulatedAdService::SimulatedAdService(bool simulate, float loadDelay, float showSeconds)
    : simulate_(simulate), loadDelay_(loadDelay), showSeconds_(showSeconds) {}

void SimulatedAdService::initialize(std::function<void()> done) {
    if (!simulate_) {
        log::info("ads: no advertising on this platform");
        return;
    }
    initWaiting_.push_back(std::move(done));
}

void SimulatedAdService::load(AdKind kind) {
    Slot& s = slot(kind);
    // A repeated request must not restart the timer, or a caller asking again before each delay
    // ran out would keep postponing its ad.
    if (!simulate_ || s.loaded || s.loading) return;
    s.loading = true;
    s.timer = loadDelay_;
}

bool SimulatedAdService::isLoaded(AdKind kind) const {
    return simulate_ && slot(kind).loaded;
}

bool SimulatedAdService::show(AdKind kind) {
    if (!simulate_) return false;
    Slot& s = slot(kind);
    if (isBanner(kind)) {
        // wantShown outlives this call: if the banner is not loaded yet, update() turns showing on
        // when its load completes. That is why the result is true even with nothing on screen.
        s.wantShown = true;
        s.showing = s.loaded;
        return true;
    }
    if (!s.loaded || s.showing) return false;
    log::info("ads: showing a simulated ", toString(kind));
    s.loaded = false;
    s.showing = true;
    // A flag left set by the previous showing would keep update() from sending Opened for this
    // one.
    s.opened = false;
    s.timer = showSeconds_;
    return true;
}

void SimulatedAdService::hide(AdKind kind) {
    if (!isBanner(kind)) return;
    // Clearing showing alone would not be enough: a load that finishes later would bring the
    // banner back through wantShown.
    slot(kind).wantShown = false;
    slot(kind).showing = false;
}

bool SimulatedAdService::isShowing(AdKind kind) const {
    return slot(kind).showing;
}

void SimulatedAdService::close(AdKind kind) {
    Slot& s = slot(kind);
    if (!simulate_ || isBanner(kind) || !s.showing) return;
    // With showing off, update() skips the timed ending and its Rewarded; closing keeps the Closed
    // event pending until then.
    s.showing = false;
    s.closing = true;
}

void SimulatedAdService::update(float seconds) {
    if (!simulate_) return;
    // Collect first and send after: a listener may load or show again.
    std::vector<std::pair<AdKind, AdEvent>> events;
    for (int i = 0; i < kAdKindCount; ++i) {
        const auto kind = static_cast<AdKind>(i);
        Slot& s = slot(kind);
        if (s.loading) {
            s.timer -= seconds;
            // With a delay of 1 s and frames of 0.25 s the fourth update gets here. Even a zero
            // delay waits for the next update.
            if (s.timer <= 0.0f) {
                s.loading = false;
                s.loaded = true;
                if (isBanner(kind) && s.wantShown) s.showing = true;
                events.emplace_back(kind, AdEvent::Loaded);
            }
        }
        // Comes before the showing step, so if a new ad of this kind was shown right after
        // close(), the old one's Closed goes out ahead of the new one's Opened.
        if (s.closing) {
            s.closing = false;
            events.emplace_back(kind, AdEvent::Closed);
        }
        if (s.showing && !isBanner(kind)) {
            if (!s.opened) {
                s.opened = true;
                events.emplace_back(kind, AdEvent::Opened);
            }
            s.timer -= seconds;
            // One long frame can hold a whole showing: 3 s on the timer and a 5 s frame send
            // Opened, Rewarded (rewarded kinds) and Closed in this order within one update.
            if (s.timer <= 0.0f) {
                s.showing = false;
                if (isRewardedKind(kind)) events.emplace_back(kind, AdEvent::Rewarded);
                events.emplace_back(kind, AdEvent::Closed);
            }
        }
    }
    for (auto& [k, e] : events) emit(k, e);

    if (!initWaiting_.empty()) {
        // Time counts only while a callback waits. Frames of 0.25 s run it on the second update;
        // once initialized_ is set, later callbacks run at the next update without a new delay.
        initTimer_ += seconds;
        if (initTimer_ >= kSimulatedInitSeconds) initialized_ = true;
        if (initialized_) runAll(initWaiting_);
    }
}

// ---------------------------------------------------------------- scripted

void ScriptedAdService::initialize(std::function<void()> done) {
    initRequested_ = true;
    if (available_) initWaiting_.push_back(std::move(done));
}

void ScriptedAdService::load(AdKind kind) {
    Slot& s = slot(kind);
    // Counted before the checks, so a test also sees requests that had no effect.
    ++s.loadRequests;
    if (!available_ || s.loaded || s.loading) return;
    s.loading = true;
    // Without auto-load the slot stays in loading until the test calls finishLoad().
    if (autoLoad_) queued_.emplace_back(kind, AdEvent::Loaded);
}

// The slot is updated before the event goes out, so a listener that asks isLoaded() or calls
// show() sees the new state. Nothing requires an earlier load() call.
void ScriptedAdService::finishLoad(AdKind kind, bool success) {
    Slot& s = slot(kind);
    s.loading = false;
    s.loaded = success;
    if (success && isBanner(kind) && s.wantShown) s.showing = true;
    emit(kind, success ? AdEvent::Loaded : AdEvent::FailedToLoad);
}

bool ScriptedAdService::show(AdKind kind) {
    Slot& s = slot(kind);
    ++s.showRequests;
    if (!available_) return false;
    if (isBanner(kind)) {
        s.wantShown = true;
        s.showing = s.loaded;
        return true;
    }
    if (!s.loaded || s.showing) return false;
    s.loaded = false;
    s.showing = true;
    queued_.emplace_back(kind, AdEvent::Opened);
    return true;
}

void ScriptedAdService::hide(AdKind kind) {
    if (!isBanner(kind)) return;
    slot(kind).wantShown = false;
    slot(kind).showing = false;
}

void ScriptedAdService::finishShow(AdKind kind, bool rewarded) {
    Slot& s = slot(kind);
    if (!s.showing || isBanner(kind)) return;
    s.showing = false;
    if (rewarded) emit(kind, AdEvent::Rewarded);
    emit(kind, AdEvent::Closed);
}

void ScriptedAdService::close(AdKind kind) {
    Slot& s = slot(kind);
    ++s.closeRequests;
    if (!s.showing || isBanner(kind)) return;
    // The state changes now but Closed waits for update(), unlike finishShow(), which sends it at
    // once.
    s.showing = false;
    queued_.emplace_back(kind, AdEvent::Closed);
}

void ScriptedAdService::failShow(AdKind kind) {
    Slot& s = slot(kind);
    if (!s.showing || isBanner(kind)) return;
    s.showing = false;
    emit(kind, AdEvent::FailedToShow);
}

void ScriptedAdService::update(float /*seconds*/) {
    // Events queued by listeners during the loop land in the emptied queue and go out at the next
    // update.
    auto batch = std::move(queued_);
    queued_.clear();
    for (auto& [kind, event] : batch) {
        // A queued Loaded has not touched its slot yet, so finishLoad() does that and sends the
        // event. For the other queued events the slot changed when they were queued.
        if (event == AdEvent::Loaded) {
            Slot& s = slot(kind);
            if (!s.loading) continue;  // finished by the test meanwhile
            finishLoad(kind, true);
        } else {
            emit(kind, event);
        }
    }
    runAll(initWaiting_);
}

}  // namespace engine
