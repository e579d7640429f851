#pragma once
// The striker's power gauge: a short column of segments beside the striker that shows the power
// a release would fire, as a share of the full shot (the weakest shot lights a fifth of it). The
// power ring stops growing at a third of the pull, so the gauge is what tells a medium shot from
// a full one.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {
class SpriteRenderer;
}

namespace quorvel {

class PowerGauge : public engine::Component {
  public:
    // ---- set in the scene ----
    // Bottom (weakest) first; each keeps the colour the scene gave it, only its opacity changes.
    std::vector<engine::SpriteRenderer*> segments;
    float unlitAlpha = 0.2f;
    float offset = 0.66f;  // from the striker's centre to the gauge's, along the board's x

    // Keeps the gauge on the side of the striker away from the finger, so the hand pulling the
    // striker does not cover it. `fingerSide`: the finger's x less the striker's (world units);
    // near the middle the gauge stays where it is, so it does not flicker on a straight pull.
    void stayClearOf(float fingerSide);
    float side() const { return side_; }

    // `share` in [0, 1]: the segments below it are lit, the one it falls in partly.
    void setPower(float share);
    float power() const { return power_; }
    // Segments lit at full opacity (what a player counts on the screen).
    int litSegments() const;

    void awake() override;

  private:
    std::vector<float> litAlpha_;  // each segment's opacity when lit: the scene's colour, read once
    float power_ = 0.0f;
    float side_ = 1.0f;
};

}  // namespace quorvel
