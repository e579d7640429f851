/*
 * Creates scene objects, gives them a RectTransform and drawing components, and returns references
 * so that the caller can adjust the result. element() and fill() make and place an object, while
 * image(), rounded() and text() add a component to an object that exists already. button(),
 * iconButton() and slider() are put together from these, and add the input component to the outer
 * object, not to its children.
 */
#include "game/ui/ui_kit.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorvel::ui {

engine::Object& element(engine::Scene& scene, engine::Object* parent, const std::string& name,
                        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    engine::Object& o = scene.create(name, parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    // With both anchors on one point nothing stretches with the parent, so sizeDelta below is the
    // element's full size.
    rt.setAnchors(anchor, anchor);
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

engine::Object& fill(engine::Scene& scene, engine::Object* parent, const std::string& name) {
    engine::Object& o = scene.create(name, parent);
    o.addComponent<engine::RectTransform>().stretch();
    return o;
}

engine::Image& image(engine::Object& o, const std::string& sprite, engine::Color tint) {
    auto& img = o.addComponent<engine::Image>(sprite, tint);
    img.preserveAspect = true;
    return img;
}

engine::Image& rounded(engine::Object& o, engine::Color color, float radius) {
    auto& img = o.addComponent<engine::Image>();
    img.color = color;
    img.cornerRadius = radius;
    return img;
}

engine::Text& text(engine::Object& o, const std::string& value, float size, engine::Color color,
                   engine::FontStyle style, engine::TextAlign align) {
    auto& t = o.addComponent<engine::Text>(value, size, style);
    t.color = color;
    t.alignment = align;
    return t;
}

engine::Text& label(engine::Scene& scene, engine::Object& parent, const std::string& name,
                    const std::string& value, float size, engine::Color color,
                    engine::FontStyle style, engine::TextAlign align) {
    engine::Object& o = scene.create(name, &parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.stretch();
    // On a stretched element sizeDelta is added to the parent's size, so the negative width leaves
    // 16 pixels free in total.
    rt.sizeDelta = {-16.0f, 0.0f};
    return text(o, value, size, color, style, align);
}

engine::Button& button(engine::Scene& scene, engine::Object* parent, const std::string& name,
                       const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, const std::string& sprite) {
    engine::Object& o = element(scene, parent, name, anchor, position, size);
    auto& img = o.addComponent<engine::Image>(sprite);
    // The background is stretched to the requested size whatever the sprite's proportions, unlike
    // image(), which keeps them.
    img.preserveAspect = false;
    auto& b = o.addComponent<engine::Button>();
    // The 16-pixel margin from label() is replaced below by one that grows with the button: at 400
    // by 100 it is 48 + 30 = 78, leaving 322 for the caption.
    auto& t = label(scene, o, "Label", caption, 48.0f, palette::textLight);
    // Clear of the outer half of the pill's round ends (at mid-height the pill is nearly full
    // width): a long caption shrinks rather than running to the edges, but stays readable.
    t.object().getComponent<engine::RectTransform>()->sizeDelta = {
        -(size.x * 0.12f + size.y * 0.3f), 0.0f};
    t.shrinkToFit = true;
    // Keeps the caption on one line, so a long one has to meet the width by shrinking.
    t.wrap = false;
    auto& outline = t.object().addComponent<engine::Outline>();
    outline.effectColor = engine::Color(0, 0, 0, 0.25f);
    return b;
}

engine::Button& iconButton(engine::Scene& scene, engine::Object* parent, const std::string& name,
                           const std::string& sprite, glm::vec2 anchor, glm::vec2 position,
                           float size) {
    engine::Object& o = element(scene, parent, name, anchor, position, {size, size});
    // The box is square, but image() keeps the sprite's proportions, so an oblong icon is not
    // distorted.
    image(o, sprite);
    return o.addComponent<engine::Button>();
}

engine::Slider& slider(engine::Scene& scene, engine::Object* parent, const std::string& name,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float minValue,
                       float maxValue) {
    engine::Object& o = element(scene, parent, name, anchor, position, size);
    engine::Object& bg = fill(scene, &o, "Background");
    auto& track = bg.addComponent<engine::Image>("art/ui/slider_track.svg");
    track.preserveAspect = false;
    engine::Object& fillArea = fill(scene, &o, "Fill");
    // Alpha 0 makes the fill invisible until a caller colours it; a radius of half the height
    // gives it round ends.
    auto& fillImg = rounded(fillArea, engine::Color(1, 1, 1, 0.0f), size.y / 2.0f);
    // Even an invisible image could take the presses meant for the slider.
    fillImg.raycastTarget = false;
    engine::Object& handle = scene.create("Handle", &o);
    auto& hr = handle.addComponent<engine::RectTransform>();
    // The anchors span the slider's height, so sizeDelta.y adds to it: at a height of 50 the
    // handle is 80 wide and 50 + 30 = 80 high, a square.
    hr.anchorMin = {0.5f, 0.0f};
    hr.anchorMax = {0.5f, 1.0f};
    hr.sizeDelta = {size.y * 1.6f, size.y * 0.6f};
    image(handle, "art/ui/slider_handle.svg");
    auto& s = o.addComponent<engine::Slider>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    return s;
}

}  // namespace quorvel::ui
