#pragma once
// The two small previews of the shop's items: a bar of quality slots and a puck set's preview.
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {
class Image;
}

namespace quorvel {

// A bar of slot pictures; the first `count` show `addedColor`, the rest `notAddedColor`.
struct QualitySlots {
    std::vector<engine::Image*> slots;
    engine::Color addedColor = engine::Color::rgb(0xF5B700);
    engine::Color notAddedColor = engine::Color::rgb(0xD8D2C4);

    void setActiveSlots(int count);
    // How many slots show `addedColor` (what the player sees).
    int filledSlots() const;
};

// One queen picture and the black and white puck pictures of a set.
struct PuckSlot {
    engine::Image* queenImage = nullptr;
    std::vector<engine::Image*> blackImageList;
    std::vector<engine::Image*> whiteImageList;

    void setQueen(const std::string& sprite);
    void setBlacks(const std::string& sprite);
    void setWhites(const std::string& sprite);
};

}  // namespace quorvel
