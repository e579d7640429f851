/*
 * Turns layout text into two index-aligned tables of puck places, black and white, with one entry
 * in each per non-blank line. parse first rejects text holding a control byte, then splits it into
 * lines, has parseLine split each line into comma pieces and colon fields, and lets the optional
 * check judge only lines whose entries were all well formed. A refused line still adds an empty
 * entry to both tables, so later layouts keep their numbers. The splitting runs through
 * forEachPiece on views of the caller's text.
 */
#include "game/levels/layout_parser.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace quorvel {
namespace {

bool isSpace(char c) {
    // Line feed counts too, because findControlByte scans the whole text before it is split into
    // lines.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Calls `fn(piece, index)` for each piece of `s` between separators, index from 0.
template <typename Fn>
void forEachPiece(std::string_view s, char separator, Fn&& fn) {
    std::size_t start = 0;
    int index = 0;
    // Runs at least once, so an empty text yields one empty piece, and a separator at the end
    // yields a last empty piece: "a,b," gives "a", "b" and "" with indexes 0, 1 and 2.
    while (true) {
        const std::size_t end = s.find(separator, start);
        const std::string_view piece =
            s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        fn(piece, index++);
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

// A printable, bounded copy of an entry for a log line.
std::string quoteForLog(std::string_view s) {
    constexpr std::size_t kMax = 40;
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > kMax) out += "...";
    return out;
}

const char* kFieldNames[] = {"x", "height", "z", "type"};

}  // namespace

bool LayoutParser::isBlank(std::string_view text) {
    return trim(text).empty();
}

std::optional<std::size_t> LayoutParser::findControlByte(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would pass for control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && !isSpace(static_cast<char>(c))) || c == 0x7f) return i;
    }
    return std::nullopt;
}

std::optional<float> LayoutParser::readDecimal(std::string_view field) {
    field = trim(field);
    // Check the shape first: std::from_chars alone would also take "inf", "nan" and exponents.
    std::size_t i = 0;
    if (i < field.size() && field[i] == '-') ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "-" and
    // "." fail.
    std::size_t digits = 0;
    while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    }
    if (digits == 0 || i != field.size()) return std::nullopt;
    float value = 0.0f;
    // from_chars ignores the locale: "1.5" is one and a half on every phone.
    const auto [end, ec] =
        std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
    // Catches what the shape check lets through, such as a run of digits too large for a float.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> LayoutParser::readWhole(std::string_view field) {
    field = trim(field);
    std::size_t i = 0;
    if (i < field.size() && field[i] == '-') ++i;
    // Refuses a blank field and a lone minus, which the digit loop below would pass because it has
    // nothing to look at.
    if (i == field.size()) return std::nullopt;
    for (std::size_t k = i; k < field.size(); ++k)
        if (!isDigit(field[k])) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

ParsedLayoutLine LayoutParser::parseLine(std::string_view line) {
    ParsedLayoutLine out;
    forEachPiece(line, ',', [&](std::string_view piece, int index) {
        // A blank piece is skipped but has used up its index, so in ",1:2" the malformed entry is
        // reported as entry 2.
        if (isBlank(piece)) return;
        std::string_view fields[4];
        int count = 0;
        forEachPiece(piece, ':', [&](std::string_view f, int) {
            // Keeps counting past the array's end without writing there, so the message can give
            // the true number of fields.
            if (count < 4) fields[count] = f;
            ++count;
        });
        auto problem = [&](std::string reason) {
            out.problems.push_back({index + 1, quoteForLog(trim(piece)), std::move(reason)});
        };
        if (count != 4) {
            problem(engine::str(count, count == 1 ? " field" : " fields", ", not 4"));
            return;
        }
        LayoutEntry e;
        float* decimals[] = {&e.x, &e.height, &e.z};
        const int decimalField[] = {0, 1, 2};
        for (int k = 0; k < 3; ++k) {
            const auto v = readDecimal(fields[decimalField[k]]);
            if (!v) {
                problem(engine::str(kFieldNames[k], " is not a decimal number"));
                // Ends only this entry, at its first bad field, so an entry adds at most one
                // problem and later entries are still read.
                return;
            }
            *decimals[k] = *v;
        }
        const auto type = readWhole(fields[3]);
        if (!type) {
            problem("type is not a whole number");
            return;
        }
        e.type = *type;
        out.entries.push_back(e);
    });
    return out;
}

std::vector<std::string_view> LayoutParser::layoutLines(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachPiece(text, '\n', [&](std::string_view piece, int) {
        if (!isBlank(piece)) lines.push_back(trim(piece));
    });
    return lines;
}

LayoutTables LayoutParser::parse(std::string_view text, std::string_view source,
                                 const LayoutCheck& check) {
    LayoutTables tables;
    if (const auto bad = findControlByte(text)) {
        engine::log::warn("levels: ", source, " is not layout text (control byte at offset ", *bad,
                          "); no challenge levels are loaded");
        return tables;
    }
    int logged = 0;
    int unloggedLayouts = 0;
    int layout = 0;
    forEachPiece(text, '\n', [&](std::string_view piece, int lineIndex) {
        if (isBlank(piece)) return;
        // The piece may still end in a carriage return; after a complete entry it lands in the
        // type field, where readWhole trims it.
        const ParsedLayoutLine parsed = parseLine(piece);
        LayoutPoints black;
        LayoutPoints white;
        // A line with a malformed entry is not the layout its author wrote: played without that
        // entry it would be another (a one-puck level out of a damaged line), so none of it is.
        std::string refused;
        if (!parsed.problems.empty()) {
            const LayoutProblem& p = parsed.problems.front();
            const std::size_t more = parsed.problems.size() - 1;
            refused =
                engine::str("entry ", p.entry, " '", p.text, "' is malformed (", p.reason, ")");
            if (more > 0)
                refused += engine::str(", and ", more, " more malformed ",
                                       more == 1 ? "entry" : "entries");
        } else if (check) {
            refused = check(parsed.entries);
        }
        // An empty reason is the only sign of acceptance, so a check has to return some text to
        // refuse a line.
        if (refused.empty()) {
            for (const LayoutEntry& e : parsed.entries) {
                if (e.type == LayoutType::BLACK)
                    black.emplace_back(e.x, e.z);
                else if (e.type == LayoutType::WHITE)
                    white.emplace_back(e.x, e.z);
            }
        } else if (logged < MAX_PROBLEM_LINES) {
            ++logged;
            engine::log::warn("levels: ", source, " line ", lineIndex + 1, " (layout ", layout,
                              ") refused, its level cannot be played: ", refused);
        } else {
            // With 25 refused layouts, 20 get their own warning and the closing one reports 5.
            ++unloggedLayouts;
        }
        tables.black.push_back(std::move(black));
        tables.white.push_back(std::move(white));
        ++layout;
    });
    if (unloggedLayouts > 0) {
        engine::log::warn("levels: ", source, ": ", unloggedLayouts,
                          " more layouts refused without a line each");
    }
    return tables;
}

}  // namespace quorvel
