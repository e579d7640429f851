#pragma once
// A horizontal slider from minValue (left) to maxValue (right).
//
// Children by name, all optional: "Background" (left alone), "Fill" (its anchors are set to
// cover the part left of the value: anchorMin.x = 0, anchorMax.x = share), "Handle" (its anchors'
// x are set to the share). They are set whenever the value changes and in every lateUpdate. The
// value is read off the slider's own rectangle: its left edge is minValue, its right edge maxValue.
//
// Drag, frame by frame (slider 0..10, 400 window pixels wide, starting at 5; "1/4" is a place a
// quarter of the way along the slider):
//
//   frame | pointer                                      | value | onValueChanged
//   ------+----------------------------------------------+-------+--------------------------
//     1   | down on the track at 1/4                     | 2.5   | 2.5  (a track press jumps)
//     2   | dragged to 3/4                               | 7.5   | 7.5
//     3   | dragged far right of the slider              | 10    | 10   (clamped)
//     4   | dragged further right                        | 10    | —    (no change, no event)
//     5   | released                                     | 10    | —
//     6   | down on the handle, 10 px right of its centre | 10   | —    (a handle press does not
//     7   | dragged to 3/4 + 10 px                       | 7.5   | 7.5   jump: the grab offset
//     stays)
//
// setValue from code fires onValueChanged once when the value changes and not at all when it
// does not; setValueWithoutNotify never fires. Not interactable: presses pass through and a drag
// in progress stops moving the value; code can still set it.
#include "engine/render/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public PointerDragHandler {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    bool isDragging() const { return dragging_; }
    bool isPressed() const override { return dragging_; }

    void awake() override { updateVisuals(); }
    // Children made after the slider, or re-anchored by code, follow the value again.
    void lateUpdate() override { updateVisuals(); }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { dragging_ = false; }
    // Moves the Fill and Handle children to the value (setValue does this).
    void updateVisuals();

  private:
    float clampValue(float v) const;
    void setFromScreen(glm::vec2 screen);

    float value_ = 0.0f;
    bool dragging_ = false;
    float grabOffset_ = 0.0f;  // reference pixels between the pointer and the handle's centre
};

}  // namespace engine
