/*
 * Edits a UTF-8 string while the field has the focus. update gathers a frame's backspaces and
 * typing into a copy and hands it to setText, which alone stores the value and reports a change;
 * refresh then shows it in the child objects.
 */
#include "engine/ui/input_field.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/input.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Counts the bytes that start a character; continuation bytes have the form 10xxxxxx, so a
// two-byte "é" counts once.
std::size_t countChars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Cuts just before the first character over the limit, so no character is split: "aéb" cut to 2
// keeps three bytes.
std::string cutChars(const std::string& s, std::size_t limit) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

void popChar(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

Input* input() {
    return Runtime::exists() ? Runtime::instance().input : nullptr;
}

}  // namespace

void InputField::setText(const std::string& value) {
    std::string v =
        characterLimit > 0 ? cutChars(value, static_cast<std::size_t>(characterLimit)) : value;
    // Compared after the cut, so typing against a full field fires nothing.
    if (v == text_) return;
    text_ = std::move(v);
    refresh();
    onValueChanged.invoke(text_);
}

void InputField::focus() {
    if (focused_) return;
    focused_ = true;
    if (Input* in = input()) in->setTextInputActive(true);
    refresh();
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls endEdit again returns at once.
    focused_ = false;
    if (Input* in = input()) in->setTextInputActive(false);
    refresh();
    onEndEdit.invoke(text_);
}

void InputField::onPointerDown(const PointerEvent&) {
    if (isInteractable()) focus();
}

void InputField::onDisable() {
    endEdit();
}

void InputField::update() {
    Input* in = input();
    if (!focused_ || !in) return refresh();
    if (in->pressedThisFrame() && in->lastPressTarget() != &object()) return endEdit();
    std::string v = text_;
    for (int i = 0; i < in->backspaces(); ++i) popChar(v);
    v += in->typedText();
    if (characterLimit > 0 && countChars(v) > static_cast<std::size_t>(characterLimit))
        v = cutChars(v, static_cast<std::size_t>(characterLimit));
    setText(v);
    // Comes after setText, so that onEndEdit receives what was typed in this same frame.
    if (in->submitted()) endEdit();
    refresh();
}

void InputField::refresh() {
    if (Object* t = object().findChild("Text"))
        if (auto* label = t->getComponent<Text>()) {
            // A caret that blinks twice a second while focused.
            const bool caret =
                focused_ && Runtime::exists() &&
                static_cast<long>(Runtime::instance().time().unscaledTime * 2.0) % 2 == 0;
            label->text = text_ + (caret ? "|" : "");
        }
    if (Object* p = object().findChild("Placeholder")) p->setActive(text_.empty() && !focused_);
}

}  // namespace engine
