#pragma once
// Reads the challenge layout text.
//
// Format, one layout per line:
//   - The text is split at line feeds; a carriage return before the line feed is white space.
//     A line that is empty or holds only white space is no layout and takes no number, so the
//     first non-blank line is layout 0.
//   - A line is a list of entries separated by commas; empty (or blank) entries are skipped.
//   - An entry is exactly four fields separated by colons: x, height, z, type. x, height and z
//     are decimal numbers: an optional minus, digits, an optional point with digits (no plus, no
//     exponent, no thousands separator; the point is the separator in every locale). The type is
//     a whole number: optional minus and digits. White space around a field is ignored.
//   - Type 1 is a black puck, type 0 a white one; any other type (2 is the queen) places nothing.
//     The height is checked as a number but not used.
//   - A line with an entry that breaks these rules is refused whole: its layout keeps its number
//     but places nothing (both tables always have one entry per layout line), with one warning
//     naming the text line, the first malformed entry and why, and how many more there are.
//   - Text holding a NUL or other control byte (other than tab, CR, LF, VT, FF) is not layout
//     text: it yields no layouts at all, with one warning.
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/level_tables.h"

namespace quorvel {

// The numbers of the type field (these run the other way from the match's puck kinds).
struct LayoutType {
    static constexpr int WHITE = 0;
    static constexpr int BLACK = 1;
    static constexpr int QUEEN = 2;
};

struct LayoutEntry {
    float x = 0.0f;
    float height = 0.0f;
    float z = 0.0f;
    int type = 0;
};

// A malformed entry (its line is refused): its position among the comma-separated pieces of the
// line (counting from 1, empty pieces included), a short copy of its text and why.
struct LayoutProblem {
    int entry = 0;
    std::string text;
    std::string reason;
};

struct ParsedLayoutLine {
    std::vector<LayoutEntry> entries;  // every well-formed entry, any type, in line order
    std::vector<LayoutProblem> problems;
};

// Judges the well-formed entries of one layout: empty when they may be played, otherwise why not.
using LayoutCheck = std::function<std::string(const std::vector<LayoutEntry>&)>;

class LayoutParser {
  public:
    // The whole resource. `source` names it in warnings. A layout with a malformed entry, and with
    // a `check` a layout it refuses, keeps its number but places nothing, with one warning naming
    // its text line and the reason.
    static LayoutTables parse(std::string_view text, std::string_view source,
                              const LayoutCheck& check = {});

    // One line without its line feed. Logs nothing; parse() logs the problems.
    static ParsedLayoutLine parseLine(std::string_view line);

    // The layout lines of a text, blank lines left out, each without its line feed and
    // trailing white space: element k is layout k.
    static std::vector<std::string_view> layoutLines(std::string_view text);

    static bool isBlank(std::string_view text);
    // Offset of the first byte that cannot be in layout text, if any.
    static std::optional<std::size_t> findControlByte(std::string_view text);

    // A field read as a decimal number / a whole number, as the format above allows.
    static std::optional<float> readDecimal(std::string_view field);
    static std::optional<int> readWhole(std::string_view field);

    // At most this many refused layouts are logged one by one per parse; the rest are counted in
    // one closing line, so a damaged file cannot flood the log.
    static constexpr int MAX_PROBLEM_LINES = 20;
};

}  // namespace quorvel
