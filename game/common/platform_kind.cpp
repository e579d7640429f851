/*
 * Answers from the running platform, and false while there is no Runtime or no platform.
 */
#include "game/common/platform_kind.h"

#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace quorvel {

bool isPhonePlatform() {
    auto* p = engine::Runtime::exists() ? engine::Runtime::instance().platform : nullptr;
    return p && p->isPhone();
}

}  // namespace quorvel
