#pragma once
// A pressable control. Its Graphic is tinted while pressed; a click needs the release over it.
//
// Press, hold and release, frame by frame (one pointer; "over" = inside the button's rectangle):
//
//   frame | pointer                         | isPressed | events this frame
//   ------+---------------------------------+-----------+-------------------------------
//     1   | goes down over the button       | yes       | onPointerDown
//     2   | held still                      | yes       | —
//     3   | dragged off the button, held    | no        | —  (the press stays with it)
//     4   | dragged back over it, held      | yes       | —
//     5   | released over it                | no        | onPointerUp, then onClick
//     6   | goes down over it               | yes       | onPointerDown
//     7   | released off it                 | no        | onPointerUp (no click)
//
// Not interactable (its switch or a CanvasGroup above): presses pass through to whatever is
// below, and a press already held gives no click when released. Listeners added with an owner
// object are dropped when that object is destroyed.
#include "engine/render/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public PointerDragHandler {
  public:
    UiEvent<> onClick;
    UiEvent<> onDown;
    UiEvent<> onUp;

    bool isPressed() const override { return held_ && over_; }
    bool isHeld() const { return held_; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { held_ = over_ = false; }

  private:
    bool held_ = false;
    bool over_ = false;
};

}  // namespace engine
