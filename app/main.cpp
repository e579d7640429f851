// quorvel: the game. With no options it opens a window on the splash, which goes on to the home
// screen; `--mode` starts straight into a match. See README.md for the options and the
// automation commands.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/common/physics_tuning.h"
#include "game/match/game_manager.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"
#include "game/shop/shop_manager.h"

namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0;
    std::istringstream in(text);
    if (!(in >> a >> x >> b) || (x != 'x' && x != 'X') || a < 160 || b < 160 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

quorvel::GameManager* match(engine::App& app) {
    auto* o = app.runtime().find("GameManager");
    return o ? o->getComponent<quorvel::GameManager>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: a carrom game"};
    engine::AppConfig config;
    quorvel::LaunchOptions launch;
    int frames = -1;
    std::string dataDir, size, screenshot, script, mode, platform = "desktop", network;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", config.headless, "Run without a window, 1/60 s per frame");
    cli.add_option("--frames", frames, "Stop after this many frames");
    cli.add_option("--data-dir", dataDir, "Folder for saved data (default: the per-user data folder)");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator, for reproducible runs");
    cli.add_option("--size", size, "Window or picture size, WxH (default 540x960)");
    cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this path");
    cli.add_option("--script", script, "Automation commands, one JSON object a line (- for standard input)");
    cli.add_option(
           "--mode", mode,
           "Start straight into a match (practice, local, cpu or challenge) or an online room's "
           "matchmaking (online) instead of the splash")
        ->check(CLI::IsMember({"practice", "local", "cpu", "challenge", "online"}));
    cli.add_option("--room", launch.room, "Online room to enter, 1 to 4 (with --mode online)")
        ->check(CLI::Range(1, 4));
    cli.add_flag("--black-white", launch.blackWhite, "Black-and-white scoring instead of free style");
    cli.add_option("--level", launch.level, "Challenge level to play (with --mode challenge)")->check(CLI::PositiveNumber);
    cli.add_flag(
        "--developer-shop", quorvel::ShopManager::developerEntry,
        "The home screen's shop entry opens the shop screen (otherwise \"Shop Unavailable\")");
    cli.add_flag("--autoplay", launch.autoplay, "The computer plays player 1 too; headless prints the result");
    cli.add_option("--platform", platform, "desktop, or android to run the phone-only paths with simulated services")
        ->check(CLI::IsMember({"desktop", "android"}));
    cli.add_option("--network", network, "Pretend the network is local, carrier or offline")
        ->check(CLI::IsMember({"local", "carrier", "offline"}));
    CLI11_PARSE(cli, argc, argv);

    if (!size.empty() && !parseSize(size, config.width, config.height)) {
        std::cerr << "quorvel: --size must look like 540x960 (each side 160 to 8192)\n";
        return 2;
    }
    config.dataDir = dataDir;
    if (seedOpt->count() > 0) config.seed = seed;
    config.phone = platform == "android";
    config.fixedStep = quorvel::tuning::kFixedStep;
    config.network = network;
    // Autoplay needs a match; without a mode it plays the default two-player one.
    if (mode.empty() && launch.autoplay) mode = "local";
    const bool direct = !mode.empty();
    if (direct) launch.mode = *quorvel::parseMode(mode);

    engine::App app(config);
    if (direct) {
        if (!quorvel::launchMatch(launch) && launch.autoplay && app.config().headless &&
            script.empty()) {
            std::cerr << "quorvel: level " << launch.level << " has no layout\n";
            return 2;
        }
    } else {
        quorvel::launchApp();
    }

    if (!script.empty()) {
        engine::AutomationDriver driver(app);
        driver.setStateProvider([] { return quorvel::matchState(); });
        if (script == "-") {
            driver.run(std::cin, std::cout);
        } else {
            std::ifstream in(script);
            if (!in) {
                std::cerr << "quorvel: cannot read the script " << script << "\n";
                return 2;
            }
            driver.run(in, std::cout);
        }
        return 0;
    }

    if (launch.autoplay && app.config().headless) {
        // As fast as it can: no drawing until the end.
        app.setDrawEveryFrame(false);
        constexpr double kLimit = 60.0 * 60.0;
        for (;;) {
            app.step(1);
            auto* gm = match(app);
            if (gm && gm->isMatchOver()) {
                std::cout << quorvel::matchResult().dump() << std::endl;
                if (!screenshot.empty()) app.screenshot(screenshot);
                return 0;
            }
            if (app.runtime().time().time > kLimit) {
                std::cout << nlohmann::json{{"stuck", quorvel::matchState()}}.dump() << std::endl;
                return 3;
            }
        }
    }

    int done = 0;
    app.run([&] { return frames >= 0 && ++done > frames; });
    if (!screenshot.empty() && !app.screenshot(screenshot)) {
        std::cerr << "quorvel: could not write " << screenshot << "\n";
        return 1;
    }
    return 0;
}
