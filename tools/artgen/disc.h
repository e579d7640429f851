#pragma once
// The disc every piece is drawn on: a soft drop shadow, a bevelled body in three tones, a rim
// highlight and a gloss over whatever is printed on it. A 100 px page with the disc's radius at
// 44 px (the game's sprite boxes hold the disc at 88 % of their width).
#include <string>

namespace quorvel::artgen {

struct Body {
    const char* light;  // the bevel's highlight
    const char* base;
    const char* dark;  // the bevel's edge
};

// `defs` are more gradients for the marks; `marks` is what is printed on the body.
std::string discSvg(const Body& body, const std::string& defs, const std::string& marks);

}  // namespace quorvel::artgen
