/*
 * Works out where an element lies by walking up its parents on each call and multiplying their
 * matrices, down from the canvas frame at the root. Nothing is cached, so a changed anchor or
 * scale shows in the next call. The other queries build on size and localToScreen.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

glm::mat3 translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    // glm stores matrices by column, so the third column holds the move.
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::mat3 scale(glm::vec2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// Counter-clockwise on a y-down screen.
glm::mat3 rotate(float degrees) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    glm::mat3 m(1.0f);
    m[0] = {c, -s, 0};
    m[1] = {s, c, 0};
    return m;
}

}  // namespace

// Looks one level up only: a parent without a RectTransform makes this element a root, laid out on
// the canvas.
RectTransform* RectTransform::parentRect() const {
    Object* p = object().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::sizeIn(glm::vec2 parentSize) const {
    // Anchors 0 to 1 in a parent 1080 wide with a sizeDelta of -40 give 1040.
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

glm::mat3 RectTransform::matrixIn(glm::vec2 parentSize) const {
    const glm::vec2 sz = sizeIn(parentSize);
    const glm::vec2 at =
        (anchorMin + (anchorMax - anchorMin) * pivot) * parentSize + anchoredPosition;
    const glm::vec3 s = transform().localScale();
    // Most elements never turn: no angle to recover from an untouched rotation.
    const glm::quat q = transform().localRotation();
    float turn =
        q.x == 0.0f && q.y == 0.0f && q.z == 0.0f ? 0.0f : transform().localEulerAngles().z;
    // Rounding noise near 0 or 360 degrees counts as no turn. That keeps the off-diagonal terms at
    // zero, and Image needs them tiny to draw a rounded box directly.
    if (std::abs(turn) < 1e-4f || std::abs(turn - 360.0f) < 1e-4f) turn = 0.0f;
    glm::mat3 m = translate(at);
    if (turn != 0.0f) m = m * rotate(turn);
    // Applies right to left: the pivot goes to the origin, then scale and turn act around it, then
    // it moves into place. Centred in a parent 1080 wide, an element of width 100 starts at 490.
    return m * scale({s.x, s.y}) * translate(-pivot * sz);
}

void RectTransform::parentFrame(glm::mat3& toScreen, glm::vec2& sz) const {
    if (const RectTransform* p = parentRect()) {
        toScreen = p->localToScreen();
        sz = p->size();
        return;
    }
    const CanvasFrame f = Canvas::frame();
    toScreen = scale(glm::vec2(f.scale));
    sz = f.size;
}

glm::vec2 RectTransform::size() const {
    if (const RectTransform* p = parentRect()) return sizeIn(p->size());
    return sizeIn(Canvas::frame().size);
}

glm::mat3 RectTransform::localToScreen() const {
    glm::mat3 parent;
    glm::vec2 sz;
    parentFrame(parent, sz);
    return parent * matrixIn(sz);
}

glm::vec2 RectTransform::screenToLocal(glm::vec2 screen) const {
    const glm::mat3 m = localToScreen();
    // Scaled to nothing, or a point that is no number: far outside.
    if (std::abs(glm::determinant(m)) < 1e-8f || !std::isfinite(screen.x) ||
        !std::isfinite(screen.y))
        return glm::vec2(-1e30f);
    return glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.0f));
}

bool RectTransform::contains(glm::vec2 screen) const {
    const glm::vec2 l = screenToLocal(screen), s = size();
    // A negative size puts the far corner before the origin, so the bounds are sorted first;
    // points on the edge count as inside.
    const glm::vec2 lo = glm::min(glm::vec2(0.0f), s), hi = glm::max(glm::vec2(0.0f), s);
    return l.x >= lo.x && l.y >= lo.y && l.x <= hi.x && l.y <= hi.y;
}

PixelRect RectTransform::rect() const {
    const glm::mat3 m = localToScreen();
    const glm::vec2 s = size();
    glm::vec2 lo(1e30f), hi(-1e30f);
    // A turn can make any corner the outermost, so all four are measured.
    for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(s.x, 0), s, glm::vec2(0, s.y)}) {
        const glm::vec2 p = glm::vec2(m * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::position() const {
    return glm::vec2(localToScreen() * glm::vec3(pivot * size(), 1.0f));
}

void RectTransform::setPosition(glm::vec2 screen) {
    glm::mat3 parent;
    glm::vec2 sz;
    parentFrame(parent, sz);
    const glm::vec2 inParent = glm::vec2(glm::inverse(parent) * glm::vec3(screen, 1.0f));
    // The pivot formula of matrixIn solved for anchoredPosition. For a root centred at scale 0.5,
    // screen x = 270 is 540 on the canvas, which gives 0.
    anchoredPosition = inParent - (anchorMin + (anchorMax - anchorMin) * pivot) * sz;
}

}  // namespace engine
