// Typing into a name field through the input path.
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

struct FieldWorld {
    UiWorld w;
    Object& obj = w.panel("Name", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 100}, Color::white());
    InputField& field = obj.addComponent<InputField>();
    // Neither this child nor the placeholder is handed to the field by the test, so the field has
    // to find them itself under `obj`.
    Object& text = w.element("Text", &obj, {0, 0}, {0, 0}, {600, 100});
    Object& placeholder = w.element("Placeholder", &obj, {0, 0}, {0, 0}, {600, 100});
    Object& elsewhere = w.panel("Elsewhere", nullptr, {0, 0}, {0, 0}, {100, 100}, Color::black());
    std::vector<std::string> ended;
    FieldWorld() {
        text.addComponent<Text>();
        placeholder.addComponent<Text>("Your name");
        field.characterLimit = 5;
        field.onEndEdit.addListener([this](const std::string& s) { ended.push_back(s); });
    }
    void tap(glm::vec2 p) {
        // Press and release in the same frame are enough to focus the field.
        w.input.pointerDown(p.x, p.y);
        w.input.pointerUp(p.x, p.y);
        w.step();
    }
};

TEST(InputField, TypingBackspaceLimitAndEndOfEdit) {
    FieldWorld f;
    f.w.step();
    EXPECT_TRUE(f.placeholder.activeSelf());
    f.w.input.textInput("Zoë");  // not focused yet: ignored
    f.w.step();
    EXPECT_EQ(f.field.text(), "");
    f.tap({270, 480});
    EXPECT_TRUE(f.field.isFocused());
    EXPECT_FALSE(f.placeholder.activeSelf());
    f.w.input.textInput("Zoë");
    f.w.step();
    EXPECT_EQ(f.field.text(), "Zoë");
    // Both inputs queue for one frame and are applied in order. "Zoë" drops to "Zo", which leaves
    // room for three of the new characters, "e_t"; the rest is cut off at the limit of 5.
    f.w.input.keyBackspace();  // removes the whole "ë"
    f.w.input.textInput("e_the_great");
    f.w.step();
    EXPECT_EQ(f.field.text(), "Zoe_t");  // five characters
    // Typing alone must not report anything; `onEndEdit` waits for the edit to end.
    EXPECT_TRUE(f.ended.empty());
    // A press anywhere else ends the edit.
    f.tap({20, 20});
    EXPECT_FALSE(f.field.isFocused());
    EXPECT_EQ(f.ended, (std::vector<std::string>{"Zoe_t"}));
    EXPECT_EQ(f.text.getComponent<Text>()->text, "Zoe_t");
    // Enter ends it too.
    f.tap({270, 480});
    // The second tap keeps the old text, so the backspace turns "Zoe_t" into "Zoe_", and
    // submitting in the same frame reports the shortened text.
    f.w.input.keyBackspace();
    f.w.input.keySubmit();
    f.w.step();
    EXPECT_FALSE(f.field.isFocused());
    EXPECT_EQ(f.ended, (std::vector<std::string>{"Zoe_t", "Zoe_"}));
}

}  // namespace
}  // namespace engine
