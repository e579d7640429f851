// quorvel: the game. With no options it opens a window on the splash, which goes on to the home
// screen; `--mode` starts straight into a match. See README.md for the options and the
// automation commands.
#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/app/web_page.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/platform/browser.h"
#include "engine/platform/platform.h"
#include "engine/storage/pref_store.h"
#include "game/common/physics_tuning.h"
#include "game/levels/level_manager.h"
#include "game/match/game_manager.h"
#include "game/match/shot_replay.h"
#include "game/online/net/online_session.h"
#include "game/online/net_match.h"
#include "game/online/online_bot.h"
#include "game/online/referee/referee_service.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"
#include "game/shop/shop_manager.h"
#include "game/striker/hard_search.h"

namespace {

// A whole number in [lo, hi], the whole text and nothing else.
std::optional<long long> parseWhole(std::string_view text, long long lo, long long hi) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto a = parseWhole(std::string_view(text).substr(0, x), 160, 8192);
    const auto b = parseWhole(std::string_view(text).substr(x + 1), 160, 8192);
    if (!a || !b) return false;
    w = static_cast<int>(*a);
    h = static_cast<int>(*b);
    return true;
}

// One line on standard error and the exit code for a command line the game cannot run.
int refuse(const std::string& message) {
    std::cerr << "quorvel: " << message << "\n";
    return 2;
}

// Why the challenge level cannot be played from the command line; empty when it can.
std::string levelProblem(int level) {
    using quorvel::LevelManager;
    LevelManager::loadLayouts();
    if (LevelManager::hasLayoutForLevel(level)) return {};
    const int count = LevelManager::levelCount();
    bool any = false;
    for (int l = 1; l <= count && !any; ++l) any = LevelManager::hasLayoutForLevel(l);
    if (!any)
        return "no challenge level can be played: the layout file is missing or damaged (see the "
               "log)";
    if (level > count)
        return "there is no level " + std::to_string(level) + "; there are " +
               std::to_string(count) + " levels (1 to " + std::to_string(count) + ")";
    return "level " + std::to_string(level) +
           " cannot be played: its layout was refused (see the log)";
}

// A script must be something that ends: a file or a pipe, not a folder or a device.
bool readableScript(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && (std::filesystem::is_regular_file(status) || std::filesystem::is_fifo(status));
}

// The game's answers to the driver's "state" and "replay".
void connectDriver(engine::AutomationDriver& driver) {
    driver.setStateProvider([] { return quorvel::matchState(); });
    driver.setReplayHandler([](float speed) -> nlohmann::json {
        int frames = 0;
        if (!quorvel::replayLastShot(speed, &frames)) return nullptr;
        return frames;
    });
}

quorvel::GameManager* match(engine::App& app) {
    auto* o = app.runtime().find("GameManager");
    return o ? o->getComponent<quorvel::GameManager>() : nullptr;
}

// A headless player of one real online match on the game server, to its end: one JSON line.
int playOnlineHeadless(engine::App& app, const quorvel::net::Endpoint& server,
                       const std::string& url, const quorvel::LaunchOptions& launch,
                       std::uint64_t seed) {
    quorvel::OnlineBot::Options o;
    o.serverUrl = url;
    o.room = launch.room;
    o.seed = seed;
    o.name = "Bot" + std::to_string(seed % 100000);
    o.avatar = static_cast<int>(seed % 8);
    if (const char* d = std::getenv("QUORVEL_ONLINE_DROP_AFTER")) o.dropAfterShots = std::atoi(d);
    quorvel::OnlineBot bot(server, o, app.platform().net());
    bot.start();
    using clock = std::chrono::steady_clock;
    const auto begun = clock::now();
    auto last = begun;
    constexpr auto kLimit = std::chrono::minutes(30);
    while (!bot.finished()) {
        app.step(1);  // drains what the socket thread handed over
        const auto now = clock::now();
        bot.update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (now - begun > kLimit) {
            std::cout << nlohmann::json{{"stuck", bot.result()}}.dump() << std::endl;
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    const nlohmann::json r = bot.result();
    std::cout << r.dump() << std::endl;
    return r.contains("error") && !r.contains("lost") ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: a carrom game"};
    engine::AppConfig config;
    quorvel::LaunchOptions launch;
    int frames = -1;
    std::string dataDir, size, screenshot, script, mode, platform = "desktop", network, framesText,
                                                         levelText;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", config.headless, "Run without a window, 1/60 s per frame");
    cli.add_option("--frames", framesText, "Stop after this many frames");
    cli.add_option("--data-dir", dataDir,
                   "Folder for saved data (default: the per-user data folder)");
    std::string resourceDir;
    cli.add_option(
        "--resource-dir", resourceDir,
        "Look for resources (such as layouts/D11AUG2019_CARROM.txt) in this folder first");
    auto* seedOpt =
        cli.add_option("--seed", seed, "Seed of the random generator, for reproducible runs");
    cli.add_option("--size", size, "Window or picture size, WxH (default 540x960)");
    cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this path");
    cli.add_option("--script", script,
                   "Automation commands, one JSON object a line (- for standard input)");
    cli.add_option(
           "--mode", mode,
           "Start straight into a match (practice, local, cpu or challenge) or an online room's "
           "matchmaking (online) instead of the splash")
        ->check(CLI::IsMember({"practice", "local", "cpu", "challenge", "online"}));
    cli.add_option("--room", launch.room, "Online room to enter, 1 to 4 (with --mode online)")
        ->check(CLI::Range(1, 4));
    cli.add_flag("--black-white", launch.blackWhite,
                 "Black-and-white scoring instead of free style");
    cli.add_option("--level", levelText, "Challenge level to play (with --mode challenge)");
    cli.add_flag(
        "--developer-shop", quorvel::ShopManager::developerEntry,
        "The home screen's shop entry opens the shop screen (otherwise \"Shop Unavailable\")");
    cli.add_flag("--autoplay", launch.autoplay,
                 "The computer plays player 1 too; headless prints the result");
    std::string difficulty = "normal", autoplayDifficulty = "normal";
    const auto levels = CLI::IsMember({"easy", "normal", "hard"});
    cli.add_option("--difficulty", difficulty,
                   "The computer opponent's strength: easy, normal or hard")
        ->check(levels);
    cli.add_option("--autoplay-difficulty", autoplayDifficulty,
                   "The strength of the computer playing player 1 under --autoplay")
        ->check(levels);
    cli.add_option("--platform", platform,
                   "desktop, or android to run the phone-only paths with simulated services")
        ->check(CLI::IsMember({"desktop", "android"}));
    cli.add_option("--network", network, "Pretend the network is local, carrier or offline")
        ->check(CLI::IsMember({"local", "carrier", "offline"}));
    bool referee = false;
    cli.add_flag("--referee", referee,
                 "Referee online matches: JSON lines on standard input, answers on standard output "
                 "(docs/online_protocol.md); no window, no saved data");
    std::string serverUrl;
    cli.add_option(
        "--server", serverUrl,
        "The game server of real online matches, e.g. ws://127.0.0.1:2567 (otherwise the "
        "stored setting ONLINE_SERVER; with neither, online rooms are simulated)");
    std::string launchUrl;
    cli.add_option("--launch-url", launchUrl,
                   "Start as a tapped push message with this \"url\" does: the splash opens it "
                   "in the browser (web addresses only)");
    CLI11_PARSE(cli, argc, argv);

    std::optional<quorvel::net::Endpoint> server;
    if (!serverUrl.empty()) {
        std::string why;
        server = quorvel::net::parseEndpoint(serverUrl, &why);
        if (!server) return refuse("--server: " + why);
    }

    if (referee) {
        std::ios::sync_with_stdio(false);
        return quorvel::referee::runReferee(std::cin, std::cout, std::cerr);
    }

    if (!size.empty() && !parseSize(size, config.width, config.height))
        return refuse("--size must look like 540x960 (each side 160 to 8192), not '" + size + "'");
    if (!framesText.empty()) {
        const auto n = parseWhole(framesText, 0, std::numeric_limits<int>::max() - 1);
        if (!n)
            return refuse("--frames must be a whole number of frames from 0, not '" + framesText +
                          "'");
        frames = static_cast<int>(*n);
    }
    if (!levelText.empty()) {
        const auto n = parseWhole(levelText, 1, std::numeric_limits<int>::max());
        if (!n) return refuse("--level must be a level number from 1, not '" + levelText + "'");
        launch.level = static_cast<int>(*n);
    }
    if (!launchUrl.empty() && !engine::isOpenableUrl(launchUrl))
        return refuse("--launch-url must be a web address (http:// or https://), not '" +
                      launchUrl + "'");
    if (!script.empty() && script != "-" && !readableScript(script))
        return refuse("cannot read the script " + script + " (it must be a file or a pipe)");
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_2, *quorvel::parseDifficulty(difficulty));
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_1,
                                   *quorvel::parseDifficulty(autoplayDifficulty));
    config.dataDir = dataDir;
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's persistent storage there before main runs.
    if (config.dataDir.empty()) config.dataDir = engine::kWebDataDir;
#endif
    if (!resourceDir.empty() && !std::filesystem::is_directory(resourceDir))
        return refuse("--resource-dir must be a folder, not '" + resourceDir + "'");
    if (seedOpt->count() > 0) config.seed = seed;
    config.phone = platform == "android";
    config.fixedStep = quorvel::tuning::kFixedStep;
    config.network = network;
    // Autoplay needs a match; without a mode it plays the default two-player one.
    if (mode.empty() && launch.autoplay) mode = "local";
    const bool direct = !mode.empty();
    if (direct) launch.mode = *quorvel::parseMode(mode);

    engine::App app(config);
    if (!launchUrl.empty()) app.platform().setLaunchExtras({{"url", launchUrl}});
    if (!server) {
        // The stored setting names the server when the command line does not.
        const std::string stored =
            engine::PrefStore::instance().getString(quorvel::net::kServerSettingKey);
        std::string why;
        if (!stored.empty() && !(server = quorvel::net::parseEndpoint(stored, &why)))
            engine::log::warn("the stored ", quorvel::net::kServerSettingKey, " '", stored,
                              "' is not a server address (", why, "); online rooms stay simulated");
        if (server) serverUrl = stored;
    }
    if (server && launch.mode == quorvel::GAME_MODE::MULTIPLAYER && launch.autoplay &&
        app.config().headless)
        return playOnlineHeadless(app, *server, serverUrl, launch, config.seed.value_or(1));
    // The Online screen's rooms play real matches on this server.
    if (server) quorvel::netLink::configure(*server, serverUrl);
    if (!resourceDir.empty()) {
        // Before the app's own folders, which it sets when it starts.
        std::vector<std::filesystem::path> roots{resourceDir};
        for (const auto& r : engine::resources::roots()) roots.push_back(r);
        engine::resources::setRoots(std::move(roots));
    }
    if (direct) {
        if (launch.mode == quorvel::GAME_MODE::CHALLENGE) {
            const std::string problem = levelProblem(launch.level);
            if (!problem.empty()) return refuse(problem);
        }
        if (!quorvel::launchMatch(launch))
            return refuse("the match could not be started (see the log)");
    } else {
        quorvel::launchApp();
    }

    if (!script.empty()) {
        engine::AutomationDriver driver(app);
        connectDriver(driver);
        if (script == "-") {
            driver.run(std::cin, std::cout);
        } else {
            std::ifstream in(script);
            if (!in) return refuse("cannot read the script " + script);
            driver.run(in, std::cout);
            if (in.bad()) return refuse("reading the script " + script + " failed");
        }
        return 0;
    }

    if (launch.autoplay && app.config().headless) {
        // As fast as it can: no drawing until the end.
        app.setDrawEveryFrame(false);
        constexpr double kLimit = 60.0 * 60.0;
        // Found by name once per board, not every frame.
        engine::ObjectRef gmObject;
        quorvel::GameManager* gm = nullptr;
        for (;;) {
            app.step(1);
            if (!gmObject) {
                gm = match(app);
                gmObject = gm ? gm->object().ref() : engine::ObjectRef{};
            }
            if (gm && gm->isMatchOver()) {
                std::cout << quorvel::matchResult().dump() << std::endl;
                if (!screenshot.empty() && !app.screenshot(screenshot)) {
                    std::cerr << "quorvel: could not write " << screenshot << "\n";
                    return 1;
                }
                return 0;
            }
            if (app.runtime().time().time > kLimit) {
                std::cout << nlohmann::json{{"stuck", quorvel::matchState()}}.dump() << std::endl;
                return 3;
            }
        }
    }

#ifdef __EMSCRIPTEN__
    // The page's script drives the game through this driver; run() hands the frames to the
    // browser and never comes back, so both stay alive with the page.
    engine::AutomationDriver pageDriver(app);
    connectDriver(pageDriver);
    engine::attachWebPage(app, pageDriver);
#endif
    int done = 0;
    app.run([&] { return frames >= 0 && ++done > frames; });
    if (!screenshot.empty() && !app.screenshot(screenshot)) {
        std::cerr << "quorvel: could not write " << screenshot << "\n";
        return 1;
    }
    return 0;
}
