#pragma once
// A picture (SVG/PNG by resource path) or, without one, a flat (optionally rounded) rectangle.
//
// Fill: Horizontal shows the left `fillAmount` share (from the right with fillOrigin Right);
// Vertical the bottom share (from the top with fillOrigin Top); Radial360 a sector starting at
// the top (fillOrigin Top) and sweeping clockwise (fillClockwise) — 0.25 is exactly the top-right
// quarter of the rectangle, 0.5 its right half.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right, Top, Bottom };

class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(std::string spritePath, Color tint = Color::white())
        : sprite(std::move(spritePath)) {
        color = tint;
    }

    std::string sprite;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Top;  // Radial360: Top, Right, Bottom or Left
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;  // reference pixels; flat rectangles only

    void render(const UiDrawContext& ctx, Color tint, glm::vec2 offset) const override;
};

}  // namespace engine
