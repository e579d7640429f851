#include "game/services/ad_status_report.h"

#include <exception>
#include <utility>

#include "engine/core/log.h"

namespace quorvel {

void AdStatusReport::begin(AdCallback callback, const engine::Object* owner) {
    callback_ = std::move(callback);
    hasOwner_ = owner != nullptr;
    owner_ = engine::ObjectRef(owner);
    waiting_ = true;
}

bool AdStatusReport::report(AD_STATUS status) {
    if (!waiting_) return false;
    waiting_ = false;
    // Taken out first: the callback may ask for the next ad, which begins a new showing here.
    AdCallback callback = std::exchange(callback_, nullptr);
    if (hasOwner_ && !owner_) return true;
    if (!callback) return true;
    try {
        callback(status);
    } catch (const std::exception& e) {
        engine::log::warn("ads: the reward callback failed: ", e.what());
    } catch (...) {
        engine::log::warn("ads: the reward callback failed");
    }
    return true;
}

}  // namespace quorvel
