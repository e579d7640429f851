#pragma once
// Builders shared by the menu scenes: popups, text lines, name fields, switches.
#include <functional>
#include <string>

#include "game/ui/ui_kit.h"

namespace engine {
class InputField;
}

namespace quorvel::ui {

// A popup: a full-screen scrim named `name` with a card "Bg" of `size`, hidden. Returns the card.
engine::Object& popupShell(engine::Scene& s, engine::Object* parent, const std::string& name,
                           glm::vec2 size);
// A line of text at `position` (top-centre anchored in `parent`, y down).
engine::Text& line(engine::Scene& s, engine::Object& parent, const std::string& name,
                   const std::string& value, glm::vec2 position, glm::vec2 size, float fontSize,
                   engine::Color color, engine::FontStyle style = engine::FontStyle::Bold);
// A one-line name field with a placeholder, top-centre anchored.
engine::InputField& nameField(engine::Scene& s, engine::Object& parent, const std::string& name,
                              glm::vec2 position, glm::vec2 size, const std::string& placeholder);
// A button, top-centre anchored, calling `action` for as long as `owner` exists.
engine::Button& action(engine::Scene& s, engine::Object& parent, const std::string& name,
                       const std::string& caption, glm::vec2 position, glm::vec2 size,
                       const std::string& sprite, std::function<void()> fn);

}  // namespace quorvel::ui
