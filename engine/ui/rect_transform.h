#pragma once
// Layout of an interface element inside its parent's rectangle, in reference pixels of the
// canvas (1080×1920 portrait; see canvas.h), with y pointing DOWN everywhere: anchor (0, 0) is
// the parent's top-left corner, (1, 1) its bottom-right, and a positive anchoredPosition.y moves
// the element down.
//
//   size          = (anchorMax − anchorMin) × parent size + sizeDelta
//   pivot point   = lerp(anchorMin, anchorMax, pivot) × parent size + anchoredPosition
//
// The object's Transform adds a scale (x, y) and a turn (z Euler angle, counter-clockwise on
// screen) around the pivot; its position is not used. Children follow both.
// position()/setPosition() speak in window pixels (origin top left): the pivot's place on the
// screen, so x = twice the screen width puts the element off screen to the right.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/pixel_rect.h"

namespace engine {

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    int sortingOrder = 0;  // among root elements only: higher draws later (on top)

    // Stretches over the whole parent.
    void stretch() {
        anchorMin = {0, 0}, anchorMax = {1, 1}, sizeDelta = {0, 0}, anchoredPosition = {0, 0};
    }
    void setAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }

    // Size in reference pixels (before the Transform's scale).
    glm::vec2 size() const;
    // Local point (reference pixels from the rectangle's top-left corner) → window pixels.
    glm::mat3 localToScreen() const;
    glm::vec2 screenToLocal(glm::vec2 screen) const;
    bool contains(glm::vec2 screen) const;
    // Axis-aligned bounds on screen, window pixels.
    PixelRect rect() const;
    glm::vec2 position() const;
    void setPosition(glm::vec2 screen);
    glm::vec2 center() const { return localToScreen() * glm::vec3(size() * 0.5f, 1.0f); }

    // ---- layout maths shared with the canvas ----
    RectTransform* parentRect() const;
    glm::vec2 sizeIn(glm::vec2 parentSize) const;
    // Local → parent-local (parent's top-left origin, reference pixels).
    glm::mat3 matrixIn(glm::vec2 parentSize) const;

  private:
    void parentFrame(glm::mat3& toScreen, glm::vec2& size) const;
};

}  // namespace engine
