/*
 * Stops and restarts the engine's time from a set of independent reasons, one bit per TimeHold
 * value. Changes go through hold, release or releaseAll, and each ends in apply(), which derives
 * the time scale afresh from the whole set, so reasons may end in any order.
 */
#include "game/player/match_clock.h"

#include "engine/core/runtime.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {

const char* toString(TimeHold hold) {
    switch (hold) {
        case TimeHold::PausePopup:
            return "PausePopup";
        case TimeHold::Replay:
            return "Replay";
        case TimeHold::TuningPanel:
            return "TuningPanel";
        case TimeHold::ReviveOffer:
            return "ReviveOffer";
        case TimeHold::FullScreenAd:
            return "FullScreenAd";
        case TimeHold::HowToPlay:
            return "HowToPlay";
        case TimeHold::MenuTicker:
            return "MenuTicker";
        case TimeHold::Count:
            break;
    }
    return "?";
}

void MatchClock::hold(TimeHold why) {
    // Holds are not counted: taking the same reason twice sets one bit, and a single release
    // clears it.
    holds_.set(static_cast<std::size_t>(why));
    apply();
}

void MatchClock::release(TimeHold why) {
    holds_.reset(static_cast<std::size_t>(why));
    apply();
}

void MatchClock::releaseAll() {
    holds_.reset();
    apply();
}

std::string MatchClock::reasons() const {
    std::string out;
    // Reasons come out in enum order, not in the order they were taken.
    for (std::size_t i = 0; i < holds_.size(); ++i) {
        if (!holds_.test(i)) continue;
        if (!out.empty()) out += ',';
        out += toString(static_cast<TimeHold>(i));
    }
    return out;
}

void MatchClock::apply() const {
    // Without a runtime the bits are still kept, but the engine's scale is not written until a
    // later hold or release.
    if (!engine::Runtime::exists()) return;
    engine::Time& t = engine::Runtime::instance().time();
    t.timeScale = holds_.any() ? 0.0f : 1.0f;
    // A hold taken during a frame stops what is left of that frame too.
    if (holds_.any()) t.deltaTime = 0.0f;
}

bool mayHoldMatch() {
    return !crossScene().localStorage().isOnlineMatch;
}

}  // namespace quorvel
