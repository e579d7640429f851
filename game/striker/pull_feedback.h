#pragma once
// What a pull shows, shared by the match's striker and the demonstration board's: the share of
// the pull band a thrust stands for, and the power gauge and aim guide that follow it.
#include <algorithm>

#include "engine/core/object.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"

namespace quorvel {

// 0 at `minDist`, 1 at `maxDist`: the thrust is the pull distance × scaleMultiplier ×
// thrustMultiplier.
inline float pullPowerShare(float thrust, int scaleMultiplier, int thrustMultiplier, float minDist,
                            float maxDist) {
    const float perUnit =
        static_cast<float>(scaleMultiplier) * static_cast<float>(thrustMultiplier);
    if (perUnit <= 0.0f || maxDist <= minDist) return 0.0f;
    return std::clamp((thrust / perUnit - minDist) / (maxDist - minDist), 0.0f, 1.0f);
}

// Both indicators show (at `share`) or hide together; either may be missing.
inline void showPullIndicators(PowerGauge* gauge, AimGuide* guide, bool on, float share) {
    if (gauge) {
        gauge->object().setActive(on);
        if (on) gauge->setPower(share);
    }
    if (guide) {
        guide->object().setActive(on);
        if (on) guide->setPower(share);
    }
}

}  // namespace quorvel
