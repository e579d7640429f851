/*
 * Turns HTML colour notation into four floats, checking the length and every digit before
 * computing a channel, so bad text never gives a partial colour.
 */
#include "engine/render/color.h"

namespace engine {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::parse(std::string_view html) {
    if (html.size() < 2 || html.front() != '#') return std::nullopt;
    html.remove_prefix(1);
    int d[8];
    if (html.size() != 3 && html.size() != 6 && html.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < html.size(); ++i)
        if ((d[i] = hexDigit(html[i])) < 0) return std::nullopt;
    // A short digit stands for itself doubled, and d * 17 equals d * 16 + d: "#F80" gives 255, 136
    // and 0.
    if (html.size() == 3)
        return Color(d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1.0f);
    auto byte = [&](int i) { return (d[2 * i] * 16 + d[2 * i + 1]) / 255.0f; };
    return Color(byte(0), byte(1), byte(2), html.size() == 8 ? byte(3) : 1.0f);
}

}  // namespace engine
