/*
 * Stretches the arrow's shaft with the shot's power and keeps the head at its tip.
 */
#include "game/striker/aim_guide.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace quorvel {

void AimGuide::setPower(float share) {
    length_ = minLength + (maxLength - minLength) * std::clamp(share, 0.0f, 1.0f);
    if (shaft) {
        shaft->size.y = length_;
        // The shaft is placed by its centre: at share 0.5, 0.25 + 0.775 / 2 = 0.6375.
        shaft->transform().setLocalPosition({0.0f, 0.0f, start + length_ * 0.5f});
    }
    if (head) head->transform().setLocalPosition({0.0f, 0.0f, start + length_ + headLength * 0.5f});
}

float AimGuide::reach() const {
    return start + length_ + headLength;
}

}  // namespace quorvel
