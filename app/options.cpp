/*
 * Turns the command line into one Options record in two passes. CLI11 first stores what it reads,
 * either straight into the record or, where a text still needs converting, into Texts.
 * parseOptions then tests those values in turn, and the first failure returns a fresh default
 * record with an exit code, so a half-filled one never leaves. What remains after the last refusal
 * is filled in without a way to fail, which relies on the name lists CLI11 has already enforced.
 * The caller must look at exitCode before using the options.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string_view>

#include "engine/app/web_page.h"
#include "engine/platform/browser.h"
#include "game/common/physics_tuning.h"

namespace quorvel {
namespace {

// A whole number in [lo, hi], the whole text and nothing else.
std::optional<long long> parseWhole(std::string_view text, long long lo, long long hi) {
    // from_chars takes no leading space or plus sign and needs no terminating zero, so it can read
    // a slice of a longer text. Empty text and a number too big for long long both come back as an
    // error in ec.
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Comparing end with the end of the text refuses trailing characters: "12a" parses as 12 but
    // stops one character early.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

bool parseSize(const std::string& text, int& w, int& h) {
    // The split is at the first x, so "540x960x2" leaves "960x2" as the height, which parseWhole
    // refuses.
    const auto x = text.find_first_of("xX");
    // Without this return "540" would pass as 540x540: npos + 1 wraps to 0, so both halves would
    // be the whole text.
    if (x == std::string::npos) return false;
    const auto a = parseWhole(std::string_view(text).substr(0, x), 160, 8192);
    const auto b = parseWhole(std::string_view(text).substr(x + 1), 160, 8192);
    if (!a || !b) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's width and
    // height as they were.
    w = static_cast<int>(*a);
    h = static_cast<int>(*b);
    return true;
}

// A script must be something that ends: a file or a pipe, not a folder or a device.
bool readableScript(const std::string& path) {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing. status follows symbolic links, so
    // a link to a regular file counts as one, and a missing path is neither kind and is refused.
    const auto status = std::filesystem::status(path, ec);
    return !ec && (std::filesystem::is_regular_file(status) || std::filesystem::is_fifo(status));
}

// One line on standard error; the run ends with exit 2.
ParsedOptions refuse(const std::string& message) {
    std::cerr << "quorvel: " << message << "\n";
    return {{}, 2};
}

// --private and --code: why they cannot be run as given; empty when they can (or are absent).
// (That a server is named, perhaps only in the store, is checked once the store is open.)
std::string privateProblem(const Options& o, bool headlessClient) {
    // Comes before the return for an absent --private, since a --code on its own must be refused
    // too.
    if (!o.code.empty() && o.privateRoom != "join") return "--code goes with --private join";
    if (o.privateRoom.empty()) return {};
    if (!headlessClient)
        return "--private plays a headless match: use it with --mode online --autoplay --headless";
    // Tested ahead of readCode so that a missing code gets its own message rather than being
    // quoted as a malformed one.
    if (o.privateRoom == "join" && o.code.empty())
        return "--private join needs --code with the friend's code";
    if (o.privateRoom == "join" && !net::readCode(o.code))
        return "--code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not '" +
               o.code + "'";
    return {};
}

// The texts as CLI11 took them, before they are checked.
struct Texts {
    // An empty text means the option was not given, and parseOptions then skips its check. The
    // three that start with a name hold one from their own option's list, because CLI11 checks
    // what the user typed and not these defaults.
    std::string frames, size, level, mode, platform = "desktop", difficulty = "normal",
                                           autoplayDifficulty = "normal", logLevel, dataDir;
    // Any number is a valid seed, 0 included, so the value cannot tell whether --seed was given;
    // the option's count does.
    std::uint64_t seed = 0;
    // Both pointers belong to the CLI::App that addOptions filled and are good only while it
    // lives.
    CLI::Option* seedOption = nullptr;
    CLI::Option* logLevelOption = nullptr;
};

// CLI11 keeps references to the fields of o and t and writes to them during parse, so both must
// stay in place until parsing is done.
void addOptions(CLI::App& cli, Options& o, Texts& t) {
    cli.add_flag("--headless", o.config.headless, "Run without a window, 1/60 s per frame");
    cli.add_option("--frames", t.frames, "Stop after this many frames");
    cli.add_option("--data-dir", t.dataDir,
                   "Folder for saved data (default: the per-user data folder)");
    cli.add_option(
        "--resource-dir", o.resourceDir,
        "Look for resources (such as layouts/D11AUG2019_CARROM.txt) in this folder first");
    t.seedOption =
        cli.add_option("--seed", t.seed, "Seed of the random generator, for reproducible runs");
    cli.add_option("--size", t.size, "Window or picture size, WxH (default 540x960)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this path");
    cli.add_option("--script", o.script,
                   "Automation commands, one JSON object a line (- for standard input)");
    // A value outside a check's list or range fails inside cli.parse, so it ends with CLI11's
    // message and exit code, not through refuse.
    cli.add_option(
           "--mode", t.mode,
           "Start straight into a match (practice, local, cpu or challenge) or an online room's "
           "matchmaking (online) instead of the splash")
        ->check(CLI::IsMember({"practice", "local", "cpu", "challenge", "online"}));
    cli.add_option("--room", o.launch.room, "Online room to enter, 1 to 4 (with --mode online)")
        ->check(CLI::Range(1, 4));
    cli.add_flag("--black-white", o.launch.blackWhite,
                 "Black-and-white scoring instead of free style");
    cli.add_option("--level", t.level, "Challenge level to play (with --mode challenge)");
    cli.add_flag(
        "--developer-shop", o.developerShop,
        "The home screen's shop entry opens the shop screen (otherwise \"Shop Unavailable\")");
    cli.add_flag("--autoplay", o.launch.autoplay,
                 "The computer plays player 1 too; headless prints the result");
    const auto strengths = CLI::IsMember({"easy", "normal", "hard"});
    cli.add_option("--difficulty", t.difficulty,
                   "The computer opponent's strength: easy, normal or hard")
        ->check(strengths);
    cli.add_option("--autoplay-difficulty", t.autoplayDifficulty,
                   "The strength of the computer playing player 1 under --autoplay")
        ->check(strengths);
    cli.add_option("--platform", t.platform,
                   "desktop, or android to run the phone-only paths with simulated services")
        ->check(CLI::IsMember({"desktop", "android"}));
    cli.add_option("--network", o.config.network,
                   "Pretend the network is local, carrier or offline")
        ->check(CLI::IsMember({"local", "carrier", "offline"}));
    cli.add_option("--launch-url", o.launchUrl,
                   "Start as a tapped push message with this \"url\" does: the splash opens it "
                   "in the browser (web addresses only)");
    cli.add_flag("--referee", o.referee,
                 "Referee online matches: JSON lines on standard input, answers on standard output "
                 "(docs/online_protocol.md); no window, no saved data");
    cli.add_option(
        "--server", o.serverUrl,
        "The game server of real online matches, e.g. ws://127.0.0.1:2567 (otherwise the "
        "stored setting ONLINE_SERVER; with neither, online rooms are simulated)");
    cli.add_option(
           "--private", o.privateRoom,
           "With --mode online --autoplay --headless: make a private room (create, its "
           "code printed as a JSON line) or take the seat in a friend's (join, with --code)")
        ->check(CLI::IsMember({"create", "join"}));
    cli.add_option("--code", o.code, "The friend's code of a private room, with --private join");
    t.logLevelOption =
        cli.add_option("--log-level", t.logLevel,
                       "The least a log line must be to be written: debug, info (the default), "
                       "warning or error");
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
    CLI::App cli{"Quorvel: a carrom game"};
    ParsedOptions parsed;
    Options& o = parsed.options;
    Texts t;
    addOptions(cli, o, t);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as well, as CLI11 throws for it; exit prints the help and returns 0.
        // That is why exitCode is an optional: a 0 that is set still ends the run.
        return {{}, cli.exit(e)};
    }

    if (!o.serverUrl.empty()) {
        std::string why;
        // The parsed address goes into o.server while serverUrl keeps the text as typed; main
        // needs both, and looks at the stored setting only when o.server is unset.
        o.server = net::parseEndpoint(o.serverUrl, &why);
        if (!o.server) return refuse("--server: " + why);
    }
    // Goes by the count and not by an empty text, so an empty --log-level is parsed too instead of
    // being taken as absent.
    if (t.logLevelOption->count() > 0) {
        const auto level = engine::log::parseLevel(t.logLevel);
        if (!level)
            return refuse("--log-level must be debug, info, warning or error, not '" + t.logLevel +
                          "'");
        o.logLevel = *level;
    }
    if (!t.size.empty() && !parseSize(t.size, o.config.width, o.config.height))
        return refuse("--size must look like 540x960 (each side 160 to 8192), not '" + t.size +
                      "'");
    if (!t.frames.empty()) {
        // The limit is one below the largest int because runFrames stops on ++done > frames: with
        // 2147483646 the counter must reach 2147483647, the last value it can hold.
        const auto n = parseWhole(t.frames, 0, std::numeric_limits<int>::max() - 1);
        if (!n)
            return refuse("--frames must be a whole number of frames from 0, not '" + t.frames +
                          "'");
        o.frames = static_cast<int>(*n);
    }
    if (!t.level.empty()) {
        // There is no real upper bound here, as the number of levels is known only once the
        // layouts are loaded; levelProblem in main refuses a level past the last one.
        const auto n = parseWhole(t.level, 1, std::numeric_limits<int>::max());
        if (!n) return refuse("--level must be a level number from 1, not '" + t.level + "'");
        o.launch.level = static_cast<int>(*n);
    }
    if (!o.launchUrl.empty() && !engine::isOpenableUrl(o.launchUrl))
        return refuse("--launch-url must be a web address (http:// or https://), not '" +
                      o.launchUrl + "'");
    if (!o.script.empty() && o.script != "-" && !readableScript(o.script))
        return refuse("cannot read the script " + o.script + " (it must be a file or a pipe)");
    if (!o.resourceDir.empty() && !std::filesystem::is_directory(o.resourceDir))
        return refuse("--resource-dir must be a folder, not '" + o.resourceDir + "'");
    // Uses the typed mode, since o.launch.mode is not set until the end. --autoplay without a mode
    // therefore does not count as online, and --private with it is refused.
    if (const std::string p =
            privateProblem(o, t.mode == "online" && o.launch.autoplay && o.config.headless);
        !p.empty())
        return refuse(p);

    // CLI11 has let only known names through.
    o.difficulty = *parseDifficulty(t.difficulty);
    o.autoplayDifficulty = *parseDifficulty(t.autoplayDifficulty);
    o.config.dataDir = t.dataDir;
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's persistent storage there before main runs.
    if (o.config.dataDir.empty()) o.config.dataDir = engine::kWebDataDir;
#endif
    // Left unset when not given, so that "no seed" stays distinct from seed 0; main's headless
    // online player then falls back to 1.
    if (t.seedOption->count() > 0) o.config.seed = t.seed;
    o.config.phone = t.platform == "android";
    o.config.fixedStep = tuning::kFixedStep;
    // Autoplay needs a match; without a mode it plays the default two-player one.
    if (t.mode.empty() && o.launch.autoplay) t.mode = "local";
    // Must follow the line that fills in "local", or --autoplay alone would open the splash
    // instead of a match.
    o.direct = !t.mode.empty();
    // The text is one of the five names --mode accepts, typed or filled in above, so the result is
    // used without a test.
    if (o.direct) o.launch.mode = *parseMode(t.mode);
    return parsed;
}

}  // namespace quorvel
