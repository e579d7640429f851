/*
 * Projects the four corners of a flat rectangle to the screen and fills them with a picture, or
 * with plain colour when no path is set.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

void SpriteRenderer::draw(Renderer& renderer, const Camera& camera) const {
    if (color.a <= 0.0f) return;
    const glm::vec2 h = size * 0.5f;
    const Transform& t = transform();
    // Starts at the +z edge and runs in the corner order drawQuad expects.
    const glm::vec3 local[4] = {{-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {-h.x, 0, -h.y}};
    glm::vec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = camera.worldToScreen(t.transformPoint(local[i]));
    if (sprite.empty()) {
        renderer.fillConvex(c, color);
        return;
    }
    // Projected edge lengths, rounded up, so the texture cache can choose a raster size for vector
    // pictures.
    const glm::ivec2 px(static_cast<int>(std::ceil(glm::length(c[1] - c[0]))),
                        static_cast<int>(std::ceil(glm::length(c[3] - c[0]))));
    if (px.x <= 0 && px.y <= 0) return;
    TexturePtr tex = renderer.textures().get(sprite, px);
    if (tex) renderer.drawQuad(tex.get(), c, color);
}

}  // namespace engine
