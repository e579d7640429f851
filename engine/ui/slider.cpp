/*
 * Turns a press or drag into a value between two bounds and mirrors it in the Fill and Handle
 * children. Pointer events go through setFromScreen to setValue, which redraws before it notifies.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::clampValue(float v) const {
    // The bounds may be given in reverse, and std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;  // no number: the value stays
    v = clampValue(v);
    // With whole numbers a drag therefore notifies only when it reaches another step.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    if (!std::isfinite(v)) return;
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    if (Object* fill = object().findChild("Fill"))
        if (auto* r = fill->getComponent<RectTransform>()) {
            r->anchorMin.x = 0.0f;
            // The fill spans from the left edge to the value's share of its parent.
            r->anchorMax.x = n;
        }
    if (Object* handle = object().findChild("Handle"))
        if (auto* r = handle->getComponent<RectTransform>()) r->anchorMin.x = r->anchorMax.x = n;
}

void Slider::setFromScreen(glm::vec2 screen) {
    const RectTransform* r = rectTransform();
    if (!r) return;
    const float w = r->size().x;
    if (w <= 0.0f) return;
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return;  // no point: no change
    const float x = r->screenToLocal(screen).x + grabOffset_;
    // On a width of 200 with a range of 0 to 10, x = 50 gives 2.5.
    setValue(minValue + (maxValue - minValue) * std::clamp(x / w, 0.0f, 1.0f));
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    dragging_ = true;
    grabOffset_ = 0.0f;
    const RectTransform* r = rectTransform();
    Object* handle = object().findChild("Handle");
    const RectTransform* hr =
        handle && handle->activeInHierarchy() ? handle->getComponent<RectTransform>() : nullptr;
    if (r && hr && hr->contains(e.screen)) {
        // Grabbing the handle keeps it where it is under the finger.
        grabOffset_ = normalizedValue() * r->size().x - r->screenToLocal(e.screen).x;
        return;
    }
    setFromScreen(e.screen);
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (dragging_ && isInteractable()) setFromScreen(e.screen);
}

void Slider::onPointerUp(const PointerEvent&) {
    dragging_ = false;
}

}  // namespace engine
