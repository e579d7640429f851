#pragma once
// Something an interface element draws: a picture (Image) or a text (Text).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Renderer;

struct UiDrawContext {
    Renderer& renderer;
    glm::mat3 toScreen;  // local reference pixels (top-left origin) → window pixels
    glm::vec2 size;      // the element's size in reference pixels
    float scale;         // window pixels per reference pixel
};

class Graphic : public Component {
  public:
    Color color = Color::white();  // tint; its alpha is the element's opacity
    bool raycastTarget = true;     // takes presses (and blocks what is behind it)

    // Draws in `tint` (already multiplied by group opacity and press tint), moved by `offset`
    // window pixels (shadow and outline copies).
    virtual void render(const UiDrawContext& ctx, Color tint, glm::vec2 offset) const = 0;
};

}  // namespace engine
