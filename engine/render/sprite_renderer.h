#pragma once
// A picture lying flat on the board: `size` world units along the object's x and z axes, placed,
// turned (y) and scaled by its Transform. The picture's top edge faces the object's +z.
// Sprites are drawn after the camera's background, lowest `sortingOrder` first, then in creation
// order.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Renderer;
class Camera;

class SpriteRenderer : public Component {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spritePath, glm::vec2 worldSize = {1, 1})
        : sprite(std::move(spritePath)), size(worldSize) {}

    std::string sprite;            // resource path; empty draws a flat rectangle in `color`
    glm::vec2 size{1.0f};          // world units (x, z)
    Color color = Color::white();  // tint; its alpha is the picture's opacity
    int sortingOrder = 0;

    void draw(Renderer& renderer, const Camera& camera) const;
};

}  // namespace engine
