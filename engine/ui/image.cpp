/*
 * Draws a rectangle, or a share of one, in a tint and with a texture when a sprite is set. render
 * fits the picture into the element, then takes one of three ways: the renderer's rounded
 * rectangle, a single quad, or a triangle fan. The shape helpers work in local reference pixels,
 * and points become window pixels only at the end. Texture coordinates come from a point's place
 * in the fitted rectangle, so a partial fill cuts the picture instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

struct LocalRect {
    glm::vec2 pos, size;
};

// Angles run clockwise from straight up, as y points down. The ray from the centre stops at the
// nearer wall: in a 100×100 rectangle 90 degrees gives (100, 50). A direction almost parallel to a
// wall skips that division.
glm::vec2 boundaryPoint(const LocalRect& r, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 d{std::sin(a), -std::cos(a)};
    const glm::vec2 h = r.size * 0.5f;
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, h.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, h.y / std::abs(d.y));
    return r.pos + h + d * t;
}

// The filled part as a fan around its first point (local coordinates).
std::vector<glm::vec2> fillShape(const Image& img, const LocalRect& r) {
    const glm::vec2 p0 = r.pos, p1 = r.pos + r.size;
    const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    auto box = [](glm::vec2 a, glm::vec2 b) {
        return std::vector<glm::vec2>{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    };
    switch (img.fillMethod) {
        case FillMethod::None:
            return box(p0, p1);
        case FillMethod::Horizontal:
            // With a width of 200 and f = 0.25, Right keeps x from 150 to 200; any other origin
            // keeps 0 to 50.
            if (img.fillOrigin == FillOrigin::Right) return box({p1.x - r.size.x * f, p0.y}, p1);
            return box(p0, {p0.x + r.size.x * f, p1.y});
        case FillMethod::Vertical:
            if (img.fillOrigin == FillOrigin::Top) return box(p0, {p1.x, p0.y + r.size.y * f});
            return box({p0.x, p1.y - r.size.y * f}, p1);
        case FillMethod::Radial360: {
            if (f >= 1.0f) return box(p0, p1);
            // An empty list makes render draw nothing.
            if (f <= 0.0f) return {};
            const float start = img.fillOrigin == FillOrigin::Right    ? 90.0f
                                : img.fillOrigin == FillOrigin::Bottom ? 180.0f
                                : img.fillOrigin == FillOrigin::Left   ? 270.0f
                                                                       : 0.0f;
            const float sweep = 360.0f * f;
            const float dir = img.fillClockwise ? 1.0f : -1.0f;
            // Angle from straight up to the top-right corner, 45 degrees for a square; the other
            // three corners mirror it.
            const float k = glm::degrees(std::atan2(r.size.x, r.size.y));
            const float corners[4] = {k, 180.0f - k, 180.0f + k, 360.0f - k};
            std::vector<float> inside;
            for (float c : corners) {
                // How far past the start the sweep meets this corner; adding 720 keeps fmod's
                // input positive in both directions. A square filled 0.25 clockwise from the top
                // sweeps 90 degrees and passes only the corner at 45. A corner at either end is
                // left out, since the end points already cover it.
                const float rel = std::fmod(dir * (c - start) + 720.0f, 360.0f);
                if (rel > 1e-4f && rel < sweep - 1e-4f) inside.push_back(rel);
            }
            std::sort(inside.begin(), inside.end());
            std::vector<glm::vec2> pts{r.pos + r.size * 0.5f, boundaryPoint(r, start)};
            for (float rel : inside) pts.push_back(boundaryPoint(r, start + dir * rel));
            pts.push_back(boundaryPoint(r, start + dir * sweep));
            return pts;
        }
    }
    return {};
}

std::vector<glm::vec2> roundedShape(const LocalRect& r, float radius) {
    // Capped at half the shorter side, so that neighbouring corner arcs never overlap.
    radius = std::min(radius, std::min(r.size.x, r.size.y) * 0.5f);
    // Segments per corner grow with the radius: 30 gives 10, so the outline has 44 points.
    const int n = std::clamp(static_cast<int>(radius / 3.0f), 3, 12);
    const glm::vec2 c[4] = {{r.pos.x + r.size.x - radius, r.pos.y + radius},
                            {r.pos.x + r.size.x - radius, r.pos.y + r.size.y - radius},
                            {r.pos.x + radius, r.pos.y + r.size.y - radius},
                            {r.pos.x + radius, r.pos.y + radius}};
    std::vector<glm::vec2> pts;
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= n; ++i) {
            const float a =
                -glm::half_pi<float>() + q * glm::half_pi<float>() + glm::half_pi<float>() * i / n;
            pts.push_back(c[q] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    return pts;
}

}  // namespace

void Image::render(const UiDrawContext& ctx, Color tint, glm::vec2 offset) const {
    // A zero size has to stop here, because the aspect test and the texture coordinates divide by
    // it.
    if (tint.a <= 0.0f || ctx.size.x == 0.0f || ctx.size.y == 0.0f) return;
    LocalRect r{{0, 0}, ctx.size};
    const glm::vec2 axisX = glm::vec2(ctx.toScreen[0]), axisY = glm::vec2(ctx.toScreen[1]);
    // The axis lengths are window pixels per local pixel, turn and scale included; under half a
    // window pixel either way nothing is drawn.
    if (glm::length(axisX) * std::abs(r.size.x) < 0.5f ||
        glm::length(axisY) * std::abs(r.size.y) < 0.5f)
        return;
    TexturePtr tex;
    if (!sprite.empty()) {
        if (preserveAspect) {
            const float a = ctx.renderer.textures().aspect(sprite);
            glm::vec2 fit = r.size;
            // The aspect is width over height. A square picture in a 200×100 element becomes
            // 100×100 and starts at x = 50.
            if (r.size.x / r.size.y > a)
                fit.x = r.size.y * a;
            else
                fit.y = r.size.x / a;
            r.pos = (r.size - fit) * 0.5f;
            r.size = fit;
        }
        const glm::ivec2 px(static_cast<int>(std::ceil(glm::length(axisX) * std::abs(r.size.x))),
                            static_cast<int>(std::ceil(glm::length(axisY) * std::abs(r.size.y))));
        tex = ctx.renderer.textures().get(sprite, px);
        if (!tex) return;  // a missing picture draws nothing (the cache has warned once)
    }
    auto toScreen = [&](glm::vec2 p) {
        return glm::vec2(ctx.toScreen * glm::vec3(p, 1.0f)) + offset;
    };
    const bool rounded = sprite.empty() && cornerRadius > 0.0f && fillMethod == FillMethod::None;
    // Not turned (or turned by a half): a rounded box is still a rounded box on screen.
    const float tilt = std::abs(ctx.toScreen[0][1]) + std::abs(ctx.toScreen[1][0]);
    if (rounded && tilt < 1e-5f * (std::abs(ctx.toScreen[0][0]) + std::abs(ctx.toScreen[1][1]))) {
        const glm::vec2 a = toScreen(r.pos), b = toScreen(r.pos + r.size);
        // A half turn or a negative scale swaps the corners, so they are sorted again.
        const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        const float k = std::min(std::abs(ctx.toScreen[0][0]), std::abs(ctx.toScreen[1][1]));
        ctx.renderer.fillRoundedRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, cornerRadius * k,
                                     tint);
        return;
    }
    std::vector<glm::vec2> shape = rounded ? roundedShape(r, cornerRadius) : fillShape(*this, r);
    if (shape.size() < 3) return;
    // A quarter sector also has four points, but it starts at the centre and not at a box corner,
    // so it must go to the fan below.
    if (shape.size() == 4 && fillMethod != FillMethod::Radial360) {
        // A box (possibly a share of the picture): one quad.
        const glm::vec2 c[4] = {toScreen(shape[0]), toScreen(shape[1]), toScreen(shape[2]),
                                toScreen(shape[3])};
        ctx.renderer.drawQuad(tex.get(), c, tint, (shape[0] - r.pos) / r.size,
                              (shape[2] - r.pos) / r.size);
        return;
    }
    std::vector<Vertex> v;
    v.reserve(shape.size());
    for (glm::vec2 p : shape) v.push_back({toScreen(p), (p - r.pos) / r.size, tint});
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    ctx.renderer.drawTriangles(tex.get(), v, idx);
}

}  // namespace engine
