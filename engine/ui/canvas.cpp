/*
 * Lays out the UI tree afresh on each call and turns it into draw calls, a pointer hit or a list
 * of texts. All three go through walk(), which visits parents before their children and hands down
 * transform, alpha, group flags and clip. Later nodes lie on top, so drawing runs forwards and
 * pick() searches backwards. A Layer is a snapshot that holds plain object pointers, so it must
 * not outlive the objects it lists.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

CanvasFrame frameFor(glm::vec2 screen) {
    CanvasFrame f;
    // At least one pixel a side keeps the scale, a divisor below, from being zero. The smaller
    // ratio wins so that the reference area fits whole: reference 1000 x 500 on a 2000 x 2000
    // screen gives scale min(2, 4) = 2 and size 1000 x 1000.
    f.screen = glm::max(screen, glm::vec2(1.0f));
    f.scale = std::min(f.screen.x / Canvas::referenceResolution.x,
                       f.screen.y / Canvas::referenceResolution.y);
    f.size = f.screen / f.scale;
    return f;
}

glm::vec2 runtimeScreen() {
    if (Runtime::exists() && Runtime::instance().renderer && Runtime::instance().renderer->isOpen())
        return glm::vec2(Runtime::instance().renderer->size());
    return Canvas::referenceResolution;
}

bool hasRect(const Object* o) {
    return o && o->getComponent<RectTransform>() != nullptr;
}

// Finds the nearest enabled control at or above the object, so a press on a button's label counts
// for the button. The climb ends at the first object without a RectTransform.
Selectable* controlOf(Object* o) {
    for (; o && hasRect(o); o = o->parent())
        if (auto* s = o->getComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace

CanvasFrame Canvas::frame() {
    if (Runtime::exists() && Runtime::instance().canvas)
        return Runtime::instance().canvas->ownFrame();
    return frameFor(runtimeScreen());
}

// The override wins, then this canvas's own renderer while it is open, then whatever the runtime
// offers.
CanvasFrame Canvas::ownFrame() const {
    if (screenOverride_) return frameFor(glm::vec2(*screenOverride_));
    if (renderer_ && renderer_->isOpen()) return frameFor(glm::vec2(renderer_->size()));
    return frameFor(runtimeScreen());
}

std::vector<Object*> Canvas::roots() const {
    std::vector<Object*> out;
    if (!Runtime::exists()) return out;
    // walkObject() stops at an object without a rect, so an element below such a gap is a root of
    // its own, laid out against the whole screen.
    for (Object* o : Runtime::instance().allObjects())
        if (!o->isDestroyed() && hasRect(o) && !hasRect(o->parent())) out.push_back(o);
    // Stable, so roots with equal sortingOrder keep the order of allObjects().
    std::stable_sort(out.begin(), out.end(), [](Object* a, Object* b) {
        return a->getComponent<RectTransform>()->sortingOrder <
               b->getComponent<RectTransform>()->sortingOrder;
    });
    return out;
}

void Canvas::walk(const std::function<void(const Node&)>& visit) const {
    const CanvasFrame f = ownFrame();
    Node root{nullptr, nullptr, glm::mat3(1.0f), f.size, 1.0f, true, true, std::nullopt};
    root.toScreen[0][0] = root.toScreen[1][1] = f.scale;
    // Parents of a root are not walked, so their active flags must be tested here; further down
    // activeSelf() is enough.
    for (Object* o : roots())
        if (o->activeInHierarchy()) walkObject(o, root, visit);
}

void Canvas::walkObject(Object* o, const Node& parent,
                        const std::function<void(const Node&)>& visit) const {
    if (!o->activeSelf() || o->isDestroyed()) return;
    RectTransform* rt = o->getComponent<RectTransform>();
    if (!rt) return;
    Node n{o,
           rt,
           parent.toScreen * rt->matrixIn(parent.size),
           rt->sizeIn(parent.size),
           parent.alpha,
           parent.interactable,
           parent.blocks,
           parent.clip};
    if (auto* g = o->getComponent<CanvasGroup>(); g && g->enabled()) {
        // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25. The two flags can be switched
        // off by a group but not back on by one below it.
        n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        n.interactable = n.interactable && g->interactable;
        n.blocks = n.blocks && g->blocksRaycasts;
    }
    // Drops the whole subtree, so nothing under a fully faded group is drawn or picked.
    if (n.alpha <= 0.0f) return;
    visit(n);
    // The masked element itself keeps its parent's clip; its own mask limits only the children.
    Node inner = n;
    if (auto* m = o->getComponent<RectMask>(); m && m->enabled()) {
        // The clip is the upright box around the four transformed corners. A 100 x 100 mask turned
        // by 45 degrees at scale 1 clips to about 141 x 141.
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (glm::vec2 c :
             {glm::vec2(0, 0), glm::vec2(n.size.x, 0), n.size, glm::vec2(0, n.size.y)}) {
            const glm::vec2 p = glm::vec2(n.toScreen * glm::vec3(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (n.clip) {
            lo = glm::max(lo, glm::vec2(n.clip->x, n.clip->y));
            hi = glm::min(hi, glm::vec2(n.clip->x + n.clip->w, n.clip->y + n.clip->h));
        }
        // Masks that do not overlap would give a negative size. Here lo 200 and hi 150 become 200
        // and 200, an empty clip.
        hi = glm::max(hi, lo);
        inner.clip = PixelRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    for (Object* c : o->children()) walkObject(c, inner, visit);
}

Renderer* Canvas::drawingRenderer() const {
    // The canvas's own renderer is preferred even when closed; the result is then null, not the
    // runtime's renderer.
    Renderer* renderer = renderer_           ? renderer_
                         : Runtime::exists() ? Runtime::instance().renderer
                                             : nullptr;
    return renderer && renderer->isOpen() ? renderer : nullptr;
}

Canvas::Layer Canvas::layer() const {
    Layer out;
    out.renderer_ = drawingRenderer();
    if (!out.renderer_) return out;
    out.scale_ = ownFrame().scale;
    walk([&](const Node& n) { out.nodes_.push_back(n); });
    return out;
}

void Canvas::Layer::draw(std::size_t item) const {
    if (!renderer_ || item >= nodes_.size()) return;
    Renderer& renderer = *renderer_;
    const Node& n = nodes_[item];
    // Set for each item, also when empty, so the clip of the item before does not carry over.
    renderer.setClip(n.clip);
    const Selectable* sel = n.object->getComponent<Selectable>();
    const Shadow* shadow = n.object->getComponent<Shadow>();
    const Outline* outline = n.object->getComponent<Outline>();
    for (auto& c : n.object->components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        Color tint = g->color;
        if (sel && sel->enabled()) tint = tint * sel->currentTint();
        tint.a *= n.alpha;
        if (tint.a <= 0.0f) continue;
        const UiDrawContext ctx{renderer, n.toScreen, n.size, scale_};
        if (shadow && shadow->enabled()) {
            Color sc = shadow->effectColor;
            // Effects fade with their element: shadow alpha 0.5 on a tint of alpha 0.4 draws at
            // 0.2. They are rendered before the graphic and so lie beneath it.
            sc.a *= tint.a;
            // The offset turns and scales with the element, so a turned panel's shadow stays
            // on its lower side as seen by its reader.
            g->render(ctx, sc, glm::vec2(n.toScreen * glm::vec3(shadow->effectDistance, 0.0f)));
        }
        if (outline && outline->enabled()) {
            Color oc = outline->effectColor;
            oc.a *= tint.a;
            // One copy per diagonal. The 0 as third component leaves out the translation, so only
            // turn and scale reach the offset.
            for (glm::vec2 s :
                 {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)})
                g->render(ctx, oc,
                          glm::vec2(n.toScreen * glm::vec3(outline->effectDistance * s, 0.0f)));
        }
        g->render(ctx, tint, {0, 0});
    }
}

void Canvas::draw() {
    const Layer items = layer();
    if (!items.renderer_) return;
    for (std::size_t i = 0; i < items.size(); ++i) items.draw(i);
    if (items.size() > 0) items.renderer_->setClip(std::nullopt);
}

UiHit Canvas::pick(glm::vec2 screen) const {
    struct Candidate {
        Object* object;
        bool groupInteractable;
    };
    std::vector<Candidate> hits;
    walk([&](const Node& n) {
        if (!n.blocks || (n.clip && !n.clip->contains(screen))) return;
        // A control is a target even without any graphic; other objects need an enabled graphic
        // that takes raycasts.
        bool target = n.object->getComponent<Selectable>() != nullptr;
        if (!target)
            for (auto& c : n.object->components())
                if (auto* g = dynamic_cast<const Graphic*>(c.get());
                    g && g->enabled() && g->raycastTarget) {
                    target = true;
                    break;
                }
        if (!target) return;
        // Shrunk to nothing (a popup scaled to 0): nothing to press.
        if (std::abs(glm::determinant(n.toScreen)) < 1e-8f) return;
        // Testing in the element's own space keeps the hit exact for turned elements. The inverse
        // needs the determinant check above.
        const glm::vec2 l = glm::vec2(glm::inverse(n.toScreen) * glm::vec3(screen, 1.0f));
        // A negative size spans from the size up to 0, so a width of -50 accepts x from -50 to 0.
        const glm::vec2 lo = glm::min(glm::vec2(0.0f), n.size),
                        hi = glm::max(glm::vec2(0.0f), n.size);
        if (l.x >= lo.x && l.y >= lo.y && l.x <= hi.x && l.y <= hi.y)
            hits.push_back({n.object, n.interactable});
    });
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if (Selectable* control = controlOf(it->object)) {
            // The group flag comes from the object hit, not from the control above it, and both
            // must allow the press.
            if (it->groupInteractable && control->isInteractable())
                return {&control->object(), false};
            continue;  // a disabled control lets the press through
        }
        // A graphic with no control above it ends the search, so nothing beneath it gets the
        // press.
        return {it->object, true};
    }
    return {};
}

std::vector<Canvas::TextOnScreen> Canvas::visibleTexts() const {
    std::vector<TextOnScreen> out;
    walk([&](const Node& n) {
        for (auto& c : n.object->components()) {
            auto* t = dynamic_cast<const Text*>(c.get());
            if (!t || !t->enabled() || t->text.empty() || t->color.a * n.alpha <= 0.0f) continue;
            // The box covers the element's transformed rectangle, not the glyphs.
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (glm::vec2 k :
                 {glm::vec2(0, 0), glm::vec2(n.size.x, 0), n.size, glm::vec2(0, n.size.y)}) {
                const glm::vec2 p = glm::vec2(n.toScreen * glm::vec3(k, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            out.push_back({n.object, t->text, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
        }
    });
    return out;
}

void Canvas::connect(Input& input) {
    // The picker captures this, so the canvas must stay alive for as long as the input may call
    // it.
    input.setUiPicker([this](glm::vec2 p) { return pick(p); });
}

}  // namespace engine
