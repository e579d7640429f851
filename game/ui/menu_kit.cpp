/*
 * Assembles menu pieces from the simpler builders of the UI kit, each under a parent given by the
 * caller, and returns the part the caller goes on to fill or wire up. Text lines, name fields and
 * buttons share a top-centre anchor and pivot, so a position names the middle of the piece's top
 * edge and a taller piece grows downward.
 */
#include "game/ui/menu_kit.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace quorvel::ui {

engine::Object& popupShell(engine::Scene& s, engine::Object* parent, const std::string& name,
                           glm::vec2 size) {
    engine::Object& popup = fill(s, parent, name);
    // The scrim takes every press, so nothing behind an open popup reacts.
    rounded(popup, palette::scrim, 0).raycastTarget = true;
    // The name is a contract: PopupManager looks for a child called "Bg" to animate, and
    // TutorialManager for one to turn.
    engine::Object& card = element(s, &popup, "Bg", {0.5f, 0.5f}, {0, 0}, size);
    // Solid: a see-through card would let the screen behind it read through its text.
    rounded(card, engine::Color::rgb(0xFFFFFF), 48).raycastTarget = true;
    // Starts hidden. The caller gets the card, so showing the popup means activating the card's
    // parent, not the card.
    popup.setActive(false);
    return card;
}

engine::Text& line(engine::Scene& s, engine::Object& parent, const std::string& name,
                   const std::string& value, glm::vec2 position, glm::vec2 size, float fontSize,
                   engine::Color color, engine::FontStyle style) {
    engine::Object& o = element(s, &parent, name, {0.5f, 0.0f}, position, size, {0.5f, 0.0f});
    engine::Text& t = text(o, value, fontSize, color, style);
    // Together with wrap off, this keeps a long text on its single line by making it smaller.
    t.shrinkToFit = true;
    t.wrap = false;
    return t;
}

engine::InputField& nameField(engine::Scene& s, engine::Object& parent, const std::string& name,
                              glm::vec2 position, glm::vec2 size, const std::string& placeholder) {
    engine::Object& o = element(s, &parent, name, {0.5f, 0.0f}, position, size, {0.5f, 0.0f});
    // A radius of half the height rounds the ends fully: a field 96 high gets 48.
    rounded(o, engine::Color::rgb(0xEFE7D6), size.y / 2.0f).raycastTarget = true;
    engine::Text& value =
        label(s, o, "Text", "", 44, palette::textDark, engine::FontStyle::Regular);
    value.wrap = false;
    value.shrinkToFit = true;
    engine::Text& hint = label(s, o, "Placeholder", placeholder, 40, engine::Color::rgb(0x8A7F6E),
                               engine::FontStyle::Regular);
    hint.wrap = false;
    hint.shrinkToFit = true;
    auto& f = o.addComponent<engine::InputField>();
    // Caps the length of a name, while shrinkToFit above deals with names that are short enough
    // but wide.
    f.characterLimit = 16;
    return f;
}

engine::Button& action(engine::Scene& s, engine::Object& parent, const std::string& name,
                       const std::string& caption, glm::vec2 position, glm::vec2 size,
                       const std::string& sprite, std::function<void()> fn) {
    engine::Button& b = button(s, &parent, name, caption, {0.5f, 0.0f}, position, size, sprite);
    // button() is given an anchor but no pivot, so the pivot is set here. Without it the position
    // would not mean the same as in line() and nameField().
    b.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    b.onClick.addListener(b.object(), std::move(fn));
    return b;
}

}  // namespace quorvel::ui
