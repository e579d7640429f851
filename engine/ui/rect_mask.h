#pragma once
// Clips everything under its object (children and deeper, not the object's own graphic) to the
// object's rectangle on screen (its axis-aligned bounds when turned). Presses outside the
// rectangle do not reach the clipped elements. Nested masks intersect.
#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
