/*
 * Formats coin amounts in two steps: the number overload writes plain whole digits, and the text
 * overload groups them.
 */
#include "game/player/coin_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quorvel {

std::string coinText(double coins) {
    if (std::isnan(coins)) return "0";
    // to_chars would write "inf", which the grouping overload would hand back as it is.
    if (std::isinf(coins))
        coins = std::copysign(static_cast<double>(std::numeric_limits<float>::max()), coins);
    // Toward zero: 2150.7 coins are 2150 whole coins, -0.5 is none.
    coins = std::trunc(coins);
    // Also catches the -0.0 that trunc makes of -0.5, which would print as "-0".
    if (coins == 0.0) return "0";
    // Every whole double prints exactly in fixed notation: up to 309 digits, far past a float's.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, coins, std::chars_format::fixed, 0);
    if (ec != std::errc()) return "0";
    return coinText(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string coinText(std::string_view digits) {
    const bool negative = !digits.empty() && digits.front() == '-';
    const std::string_view body = negative ? digits.substr(1) : digits;
    if (body.empty()) return std::string(digits);
    for (char c : body)
        if (c < '0' || c > '9') return std::string(digits);
    std::string out;
    out.reserve(digits.size() + body.size() / 3);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Counts the digits left, this one included: "1234567" gets commas at i = 1 (6 left) and i
        // = 4 (3 left).
        if (i > 0 && (body.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(body[i]);
    }
    return out;
}

}  // namespace quorvel
