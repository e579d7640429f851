#pragma once
// The stored names that challenge levels use: preference keys of the progress and the name of the
// layout resource. Nothing else in the code spells these texts; they are meant to move into
// `Constants` together with the other key names.
#include <string>
#include <string_view>

namespace quorvel {

struct LevelKeys {
    // Levels beaten in order; also the index of the first unbeaten level.
    static constexpr std::string_view LEVEL_ON_KEY = "levelOn";
    // Followed by the level index (level number - 1) in decimal, no leading zeros.
    static constexpr std::string_view STARS_KEY_PREFIX = "stars_";
    // The layout text, looked up with or without its ".txt" extension.
    static constexpr std::string_view LAYOUT_RESOURCE = "layouts/D11AUG2019_CARROM";

    // "stars_" + levelIndex. std::to_string of an int is plain decimal in every locale.
    static std::string starsKey(int levelIndex) {
        return std::string(STARS_KEY_PREFIX) + std::to_string(levelIndex);
    }
};

}  // namespace quorvel
