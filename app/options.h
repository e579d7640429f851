#pragma once
// The quorvel program's command line, read into one plain record before anything starts. Every
// value is checked here, so a run that gets its options can start: what cannot be run is refused
// with one line on standard error ("quorvel: ...") and exit 2, CLI11's own errors (an unknown
// option, a missing value) with its message and its code. README.md lists the options and the
// refusals.
//
// Only the challenge level's layout is checked later, by main: it needs the resource folders.
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/online/net/matchmaker.h"
#include "game/scenes/launch.h"
#include "game/striker/hard_search.h"

namespace quorvel {

struct Options {
    engine::AppConfig config;  // headless, size, data folder, seed, platform, network, fixed step
    LaunchOptions launch;      // the match of a direct start (mode, scoring, level, room, autoplay)
    bool direct = false;       // --mode, or --autoplay alone: straight into a match, not the splash
    int frames = -1;           // stop after this many frames; -1 runs until the window closes
    std::string screenshot;    // PNG of the last frame; empty: none
    std::string script;        // driver commands from this file, or "-" for standard input
    std::string resourceDir;   // looked in before the program's own folders; empty: none
    bool referee = false;      // referee online matches on standard input and output instead
    bool developerShop = false;
    Difficulty difficulty = Difficulty::Normal;          // the computer opponent (player 2)
    Difficulty autoplayDifficulty = Difficulty::Normal;  // the computer playing player 1
    engine::LogLevel logLevel = engine::LogLevel::Info;
    // The game server of real online matches from --server; unset: the stored setting, if any.
    std::optional<net::Endpoint> server;
    std::string serverUrl;  // as given, for the matchmaking's requests
    // The headless client's private room: "create", "join" (with the friend's `code`) or none.
    std::string privateRoom;
    std::string code;
    // Start as a tapped push message with this "url" does (a web address; empty: none).
    std::string launchUrl;
};

// The options, or the exit code of a run that ends before it starts (help printed, or a refusal
// already said on standard error).
struct ParsedOptions {
    Options options;
    std::optional<int> exitCode;
};

ParsedOptions parseOptions(int argc, char** argv);

}  // namespace quorvel
