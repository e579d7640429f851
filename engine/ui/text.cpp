/*
 * Turns a string into one textured quad on screen. Rendering picks a glyph size in window pixels,
 * gets the texture from the renderer's cache, aligns it in reference pixels and maps its corners
 * through the element's matrix. The width query repeats the size rounding but ignores shrinking
 * and wrapping.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/render/text_cache.h"
#include "engine/ui/canvas.h"

namespace engine {

void Text::render(const UiDrawContext& ctx, Color tint, glm::vec2 offset) const {
    // The scale test also protects the division by scale further down.
    if (text.empty() || tint.a <= 0.0f || ctx.scale <= 0.0f) return;
    TextCache& cache = ctx.renderer.text();
    int px = std::max(1, static_cast<int>(std::lround(fontSize * ctx.scale)));
    const int boxPx = static_cast<int>(std::floor(std::abs(ctx.size.x) * ctx.scale));
    int wrapPx = 0;
    if (shrinkToFit && boxPx > 0 && text.find('\n') == std::string::npos) {
        const int w = cache.measure(text, font, px).x;
        // Integer division rounds down: px 40, w 300 and boxPx 200 give 26. At the floor of 6 the
        // text may still overflow the box.
        if (w > boxPx) px = std::max(6, px * boxPx / w);
    } else if (wrap && boxPx > 0 &&
               (text.find('\n') != std::string::npos || cache.measure(text, font, px).x > boxPx)) {
        // Wrapped rendering only when needed: a one-line text keeps one texture whatever its box.
        wrapPx = boxPx;
    }
    TexturePtr tex = cache.get(text, font, px, wrapPx, alignment);
    if (!tex) return;
    const glm::vec2 t = glm::vec2(tex->width(), tex->height()) / ctx.scale;
    const glm::vec2 box = ctx.size;
    // Text larger than the box gets a negative start: centred, a width of 140 in a box of 100
    // starts at -20 and overhangs both sides equally.
    float x = alignment == TextAlign::Left    ? 0.0f
              : alignment == TextAlign::Right ? box.x - t.x
                                              : (box.x - t.x) * 0.5f;
    float y = verticalAlignment == VerticalAlign::Top      ? 0.0f
              : verticalAlignment == VerticalAlign::Bottom ? box.y - t.y
                                                           : (box.y - t.y) * 0.5f;
    const glm::vec2 local[4] = {{x, y}, {x + t.x, y}, {x + t.x, y + t.y}, {x, y + t.y}};
    glm::vec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = glm::vec2(ctx.toScreen * glm::vec3(local[i], 1.0f)) + offset;
    // Upright and unscaled: land on whole pixels so the glyphs are copied one to one.
    const glm::vec2 span = c[2] - c[0];
    // A turned element fails the equalities or, at a half turn, the span test, since its span is
    // negative; a scaled one fails the span test.
    if (c[0].y == c[1].y && c[0].x == c[3].x && std::abs(span.x - tex->width()) < 0.5f &&
        std::abs(span.y - tex->height()) < 0.5f) {
        const glm::vec2 o = glm::round(c[0]), e = o + glm::vec2(tex->width(), tex->height());
        c[0] = o, c[1] = {e.x, o.y}, c[2] = e, c[3] = {o.x, e.y};
    }
    ctx.renderer.drawQuad(tex.get(), c, tint);
}

float Text::drawnWidth() const {
    Renderer* renderer = Runtime::exists() ? Runtime::instance().renderer : nullptr;
    const float scale = Canvas::frame().scale;
    // Written as a negation so that a NaN scale also returns 0.
    if (!renderer || !renderer->isOpen() || !(scale > 0.0f)) return 0.0f;
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int w = renderer->text().measure(text, font, px).x;
    return w > 0 ? static_cast<float>(w) / scale : 0.0f;
}

}  // namespace engine
