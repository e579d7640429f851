#pragma once
// A text in DejaVu Sans (or Sans Bold), laid out in its element's rectangle.
// `fontSize` is in reference pixels. Texts are not raycast targets unless asked.
// The text texture is cached by (string, font, pixel size, wrap width, alignment); changing the
// text renders it once, on the next frame it is drawn.
#include <string>

#include "engine/render/text_style.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    explicit Text(std::string value, float size = 36.0f, FontStyle style = FontStyle::Regular)
        : Text() {
        text = std::move(value);
        fontSize = size;
        font = style;
    }

    std::string text;
    float fontSize = 36.0f;
    FontStyle font = FontStyle::Regular;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    bool wrap = true;          // break lines at the rectangle's width
    bool shrinkToFit = false;  // one line: a smaller size when the text is wider than the rectangle

    void render(const UiDrawContext& ctx, Color tint, glm::vec2 offset) const override;
    // The width of `text` as it draws on one line at the canvas's scale now, in reference pixels
    // (trailing spaces included); 0 while no window is open to measure in.
    float drawnWidth() const;
};

}  // namespace engine
