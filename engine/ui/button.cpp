/*
 * Latches a press on pointer down and decides on release, after testing the rectangle again,
 * whether it was a click.
 */
#include "engine/ui/button.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Button::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    held_ = over_ = true;
    onDown.invoke();
}

void Button::onPointerDrag(const PointerEvent& e) {
    if (!held_) return;
    const RectTransform* r = rectTransform();
    over_ = r && r->contains(e.screen);
}

void Button::onPointerUp(const PointerEvent& e) {
    if (!held_) return;
    held_ = false;
    const RectTransform* r = rectTransform();
    over_ = r && r->contains(e.screen);
    // Settled before any listener runs, so an onUp that disables the button cannot take the click
    // back.
    const bool click = over_ && isInteractable();
    over_ = false;
    onUp.invoke();
    if (click) onClick.invoke();
}

}  // namespace engine
