#pragma once
// Starting straight into a match from the command line, the way the home screen's starters do.
#include <optional>
#include <string>

#include "game/common/enums.h"

namespace quorvel {

struct LaunchOptions {
    GAME_MODE mode = GAME_MODE::LOCAL;
    bool blackWhite = false;
    int level = 1;
    bool autoplay = false;  // the computer's search plays player 1 too
};

// "practice", "local", "cpu", "challenge" → the mode; anything else is none.
std::optional<GAME_MODE> parseMode(const std::string& text);
// Registers the scenes, makes the hubs, writes the cross-scene state and loads the board.
void launchMatch(const LaunchOptions& options);

}  // namespace quorvel
