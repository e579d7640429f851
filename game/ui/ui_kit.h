#pragma once
// Small builders for interface elements, so scene code reads as layout: where, how big, what.
// Positions and sizes are in reference pixels of the 1080×1920 canvas, y down.
#include <glm/glm.hpp>
#include <string>

#include "engine/render/color.h"
#include "engine/render/text_style.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Scene;
class Slider;
class Text;
}  // namespace engine

namespace quorvel::ui {

namespace palette {
inline constexpr engine::Color panel = engine::Color(1.0f, 1.0f, 1.0f, 0.95f);
inline constexpr engine::Color scrim = engine::Color::rgba(0x00000080);
inline constexpr engine::Color primary = engine::Color::rgb(0x2ECC71);
inline constexpr engine::Color secondary = engine::Color::rgb(0x3498DB);
inline constexpr engine::Color danger = engine::Color::rgb(0xE74C3C);
inline constexpr engine::Color gold = engine::Color::rgb(0xF5B700);
inline constexpr engine::Color goldEdge = engine::Color::rgb(0xB07D00);
inline constexpr engine::Color textDark = engine::Color::rgb(0x2B2B2B);
inline constexpr engine::Color textLight = engine::Color::rgb(0xFFFFFF);
inline constexpr engine::Color teal = engine::Color::rgb(0x0F3B3A);
inline constexpr engine::Color wood = engine::Color::rgb(0x6B3E1F);
}  // namespace palette

// A bare element: anchored at `anchor` of its parent (both min and max), pivot `pivot`.
engine::Object& element(engine::Scene& scene, engine::Object* parent, const std::string& name,
                        glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                        glm::vec2 pivot = {0.5f, 0.5f});
// Stretched over the whole parent.
engine::Object& fill(engine::Scene& scene, engine::Object* parent, const std::string& name);
engine::Image& image(engine::Object& o, const std::string& sprite,
                     engine::Color tint = engine::Color::white());
engine::Image& rounded(engine::Object& o, engine::Color color, float radius);
engine::Text& text(engine::Object& o, const std::string& value, float size, engine::Color color,
                   engine::FontStyle style = engine::FontStyle::Bold,
                   engine::TextAlign align = engine::TextAlign::Center);
// A text child stretched over `parent` with a margin.
engine::Text& label(engine::Scene& scene, engine::Object& parent, const std::string& name,
                    const std::string& value, float size, engine::Color color,
                    engine::FontStyle style = engine::FontStyle::Bold,
                    engine::TextAlign align = engine::TextAlign::Center);
// A pill button with a label.
engine::Button& button(engine::Scene& scene, engine::Object* parent, const std::string& name,
                       const std::string& caption, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, const std::string& sprite = "art/ui/button_green.svg");
// A round icon button.
engine::Button& iconButton(engine::Scene& scene, engine::Object* parent, const std::string& name,
                           const std::string& sprite, glm::vec2 anchor, glm::vec2 position,
                           float size);
// A horizontal slider with "Background", "Fill" and "Handle" children.
engine::Slider& slider(engine::Scene& scene, engine::Object* parent, const std::string& name,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float minValue,
                       float maxValue);

}  // namespace quorvel::ui
