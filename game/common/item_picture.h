#pragma once
// Chooses the picture an item of the shop is shown with: the catalogue's entry for the item's
// index when that picture can be shown, otherwise the catalogue's first picture (the look every
// player starts with), and a log line that says which item and why. A stored index can be
// damaged and a picture file missing or cut short; neither may leave a blank board or piece.
//
// A picture can be shown when its resource is found and reads as a whole picture: an SVG with
// its size on the root element and its closing tag, or a PNG with the PNG signature. The verdict
// on each path is kept for the chooser's lifetime, and each fallback is logged once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel {

class ItemPictureChooser {
  public:
    // What the log lines call the items: "board", "striker", "black puck", ...
    explicit ItemPictureChooser(std::string kind) : kind_(std::move(kind)) {}

    // The index of the entry to show for item `index`: `index` itself, or 0 when there is no such
    // entry or its picture cannot be shown; -1 only for an empty catalogue.
    int choose(const std::vector<std::string>& catalogue, int index);

    // Whether the picture at `path` can be shown (see above).
    static bool showable(std::string_view path);

  private:
    bool check(const std::string& path);
    void warnOnce(const std::string& key, const std::string& message);

    std::string kind_;
    std::unordered_map<std::string, bool> verdicts_;
    std::unordered_set<std::string> warned_;
};

}  // namespace quorvel
