#pragma once
// The common part of the controls (Button, Slider, InputField): the interactable switch and the
// tint the control's own Graphic gets while normal, pressed or disabled.
#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class RectTransform;

class Selectable : public Component {
  public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    // The switch and every CanvasGroup above allow it.
    bool isInteractable() const;
    // Multiplies the colour of the Graphic on the same object.
    Color currentTint() const;
    virtual bool isPressed() const { return false; }

  protected:
    RectTransform* rectTransform() const;
};

}  // namespace engine
