#pragma once
// Colours as four floats in 0..1 (sRGB, straight alpha).
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // 0xRRGGBB, opaque.
    static constexpr Color rgb(unsigned hex) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
                1.0f};
    }
    // 0xRRGGBBAA.
    static constexpr Color rgba(unsigned hex) {
        return {((hex >> 24) & 0xff) / 255.0f, ((hex >> 16) & 0xff) / 255.0f,
                ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f};
    }
    // HTML notation: "#RGB", "#RRGGBB" or "#RRGGBBAA" (the '#' is required). Anything else: empty.
    static std::optional<Color> parse(std::string_view html);

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
