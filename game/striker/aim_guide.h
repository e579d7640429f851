#pragma once
// The aim guide: a tapered line with an arrow head from the striker's edge in the direction the
// shot will go, longer the stronger the pull. It lives on the striker body, so it turns with the
// striker's facing.
#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
}

namespace quorvel {

class AimGuide : public engine::Component {
  public:
    // ---- set in the scene ----
    engine::SpriteRenderer* shaft = nullptr;  // stretched along the striker's facing
    engine::Object* head = nullptr;           // keeps its size, sits at the shaft's tip
    float start = 0.25f;      // from the striker's centre to the shaft's start, world units
    float minLength = 0.25f;  // shaft length at the weakest shot
    float maxLength = 1.3f;   // and at the strongest
    float headLength = 0.16f;

    // `share` in [0, 1] of the pull band.
    void setPower(float share);
    // From the striker's centre to the tip of the arrow.
    float reach() const;

  private:
    float length_ = 0.0f;
};

}  // namespace quorvel
