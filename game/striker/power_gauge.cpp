/*
 * Spreads one power value over a column of sprites by changing their opacity, and places the
 * column on one side of the striker or the other.
 */
#include "game/striker/power_gauge.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace quorvel {

void PowerGauge::awake() {
    setPower(0.0f);
    transform().setLocalPosition({side_ * offset, 0.0f, 0.0f});
}

void PowerGauge::stayClearOf(float fingerSide) {
    constexpr float kDeadBand = 0.12f;
    if (fingerSide > kDeadBand)
        side_ = -1.0f;
    else if (fingerSide < -kDeadBand)
        side_ = 1.0f;
    transform().setLocalPosition({side_ * offset, 0.0f, 0.0f});
}

void PowerGauge::setPower(float share) {
    // Read before the first dimming: taken later, a dimmed opacity would pass for the lit one.
    if (litAlpha_.size() != segments.size()) {
        litAlpha_.clear();
        for (auto* s : segments) litAlpha_.push_back(s ? s->color.a : 1.0f);
    }
    power_ = std::clamp(share, 0.0f, 1.0f);
    const float n = static_cast<float>(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        engine::SpriteRenderer* s = segments[i];
        if (!s) continue;
        // How much of this segment's slice of the band the power covers.
        const float fill = std::clamp(power_ * n - static_cast<float>(i), 0.0f, 1.0f);
        const float lit = i < litAlpha_.size() ? litAlpha_[i] : 1.0f;
        // With 5 segments at power 0.5 the fills are 1, 1, 0.5, 0, 0; with 0.2 unlit and 1 lit,
        // the third gets 0.6.
        s->color.a = unlitAlpha + (lit - unlitAlpha) * fill;
    }
}

int PowerGauge::litSegments() const {
    const float n = static_cast<float>(segments.size());
    // A hair of tolerance so that full power lights every segment despite rounding.
    return static_cast<int>(std::min(n, power_ * n + 1e-4f));
}

}  // namespace quorvel
