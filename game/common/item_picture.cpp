/*
 * Picks a catalogue index whose picture can be shown, falling back to entry 0. choose tests the
 * index, then asks check, which loads and inspects a path through showable once and remembers the
 * answer. Fallbacks are logged through warnOnce.
 */
#include "game/common/item_picture.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace quorvel {
namespace {

bool endsWith(std::string_view s, std::string_view end) {
    // The size test comes first: without it the subtraction would wrap around for a short text and
    // substr would throw.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The renderer cannot scale an SVG whose root gives no size, and a file cut short loses whatever
// came after the cut: the closing tag tells a whole file.
bool wholeSvg(std::string_view text) {
    const auto open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    const auto close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    // Only the root's opening tag is searched, so a width on an inner element does not count.
    const std::string_view root = text.substr(open, close - open);
    const bool sized = root.find("viewBox") != std::string_view::npos ||
                       (root.find("width") != std::string_view::npos &&
                        root.find("height") != std::string_view::npos);
    return sized && endsWith(trimmed(text), "</svg>");
}

}  // namespace

bool ItemPictureChooser::showable(std::string_view path) {
    if (path.empty()) return false;
    const auto text = engine::resources::loadText(path, {});
    if (!text || text->empty()) return false;
    // The ending decides the test: PNG needs its eight signature bytes and at least one more, and
    // any other path is read as SVG.
    if (endsWith(path, ".png") || endsWith(path, ".PNG"))
        return text->size() > 8 && text->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    return wholeSvg(*text);
}

bool ItemPictureChooser::check(const std::string& path) {
    auto it = verdicts_.find(path);
    // A failed verdict is kept too, so a file that appears later is not noticed by this chooser.
    if (it == verdicts_.end()) it = verdicts_.emplace(path, showable(path)).first;
    return it->second;
}

void ItemPictureChooser::warnOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a new key, which limits each key to one line.
    if (warned_.insert(key).second) engine::log::warn(message);
}

int ItemPictureChooser::choose(const std::vector<std::string>& catalogue, int index) {
    if (catalogue.empty()) return -1;
    if (index < 0 || index >= static_cast<int>(catalogue.size())) {
        // The "#" sets keys made from an index apart from those made from a path.
        warnOnce("#" + std::to_string(index),
                 engine::str("looks: there is no ", kind_, " ", index, " (", catalogue.size(),
                             " in all); showing the first ", kind_, " instead"));
        return 0;
    }
    const std::string& path = catalogue[static_cast<std::size_t>(index)];
    // Entry 0 is returned unchecked, as there is nothing further to fall back to.
    if (index == 0 || check(path)) return index;
    warnOnce(path, engine::str("looks: the picture of ", kind_, " ", index, ", '", path,
                               "', is missing or damaged; showing the first ", kind_,
                               "'s picture '", catalogue.front(), "' instead"));
    return 0;
}

}  // namespace quorvel
