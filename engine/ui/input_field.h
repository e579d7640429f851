#pragma once
// A one-line text entry. A press on it gives it the focus (and opens the system's text entry);
// typed text is appended, backspace removes the last character, Enter or a press anywhere else
// ends the edit and fires onEndEdit with the text. `characterLimit` (0: none) counts characters,
// not bytes. Children by name, both optional: "Text" (a Text showing the value, with a caret
// while focused) and "Placeholder" (a Text shown while the value is empty and not focused).
// Typing is read in update, after the frame's input stage.
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable {
  public:
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the value (cut to the limit); fires onValueChanged when it changed.
    void setText(const std::string& value);
    bool isFocused() const { return focused_; }
    void focus();
    void endEdit();

    void onPointerDown(const PointerEvent& e) override;
    void update() override;
    void onDisable() override;

  private:
    void refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
