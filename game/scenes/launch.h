#pragma once
// Starting the app: on the splash (the player's way in), or straight into a match from the
// command line through the same starters the home screen's buttons use.
#include <optional>
#include <string>

#include "game/common/enums.h"

namespace quorvel {

struct LaunchOptions {
    GAME_MODE mode = GAME_MODE::LOCAL;
    bool blackWhite = false;
    int level = 1;
    bool autoplay = false;  // the computer's search plays player 1 too
    int room = 1;           // online: the room (1..4) whose matchmaking starts
};

// "practice", "local", "cpu", "challenge", "online" → the mode; anything else is none.
std::optional<GAME_MODE> parseMode(const std::string& text);
// Registers every scene by name (splash, "Home2", "Game2", "SceneOver"); safe to call again.
void registerAllScenes();
// Registers the scenes, makes the hubs, and starts the match through the home screen's starter
// for its mode. A challenge level past the last layout plays the last level (the command line
// refuses such a number first); a level that cannot be played (no layouts, or its layout was
// refused) is never started: the home scene opens with a message saying so and the result is
// false.
bool launchMatch(const LaunchOptions& options);
// Registers the scenes and loads the splash.
void launchApp();

}  // namespace quorvel
