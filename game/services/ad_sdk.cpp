/*
 * Looks up the ad service afresh on each call, so callers must expect null, including when the
 * runtime does not exist yet.
 */
#include "game/services/ad_sdk.h"

#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "game/common/platform_kind.h"

namespace quorvel {

engine::AdService* adService() {
    auto* p = engine::Runtime::exists() ? engine::Runtime::instance().platform : nullptr;
    return p ? &p->ads() : nullptr;
}

bool adSdkPresent() {
    engine::AdService* ads = adService();
    return ads && isPhonePlatform() && ads->isAvailable();
}

}  // namespace quorvel
