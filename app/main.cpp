// quorvel: the game. With no options it opens a window on the splash, which goes on to the home
// screen; `--mode` starts straight into a match. The command line is read in app/options.cpp; see
// README.md for the options and the automation commands.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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
#include "engine/platform/platform.h"
#include "engine/storage/pref_store.h"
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
#include "options.h"

namespace {

// One line on standard error and the exit code for a command line the game cannot run.
int refuse(const std::string& message) {
    std::cerr << "quorvel: " << message << "\n";
    // Status 2 means the request was refused, which keeps it apart from 1 (a failed run or
    // picture) and 3 (a match that hit its time limit).
    return 2;
}

// Why the challenge level cannot be played from the command line; empty when it can.
std::string levelProblem(int level) {
    using quorvel::LevelManager;
    // The layouts have to be loaded before the questions below are asked of them.
    LevelManager::loadLayouts();
    if (LevelManager::hasLayoutForLevel(level)) return {};
    const int count = LevelManager::levelCount();
    bool any = false;
    // Looks for one playable level, stopping at the first, to tell a file with nothing usable from
    // a single bad level. A count of 0 skips the loop and gives the file message.
    for (int l = 1; l <= count && !any; ++l) any = LevelManager::hasLayoutForLevel(l);
    if (!any)
        return "no challenge level can be played: the layout file is missing or damaged (see the "
               "log)";
    // Reached only when some level can be played, so count is at least 1 and the range in the
    // message makes sense.
    if (level > count)
        return "there is no level " + std::to_string(level) + "; there are " +
               std::to_string(count) + " levels (1 to " + std::to_string(count) + ")";
    return "level " + std::to_string(level) +
           " cannot be played: its layout was refused (see the log)";
}

// The game's answers to the driver's "state" and "replay".
void connectDriver(engine::AutomationDriver& driver) {
    driver.setStateProvider([] { return quorvel::matchState(); });
    driver.setReplayHandler([](float speed) -> nlohmann::json {
        int frames = 0;
        // A replay that does not start answers JSON null, and one that does answers its frame
        // count. The lambda spells out its return type because the two returns differ in type.
        if (!quorvel::replayLastShot(speed, &frames)) return nullptr;
        return frames;
    });
}

// Null while there is no GameManager object or it lacks the component, so callers must test the
// result.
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

// The run's settings that live in the game rather than in the app.
void applyGameSettings(const quorvel::Options& o) {
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_2, o.difficulty);
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_1, o.autoplayDifficulty);
    quorvel::ShopManager::developerEntry = o.developerShop;
}

// The server of the command line, else the stored setting's (a damaged one is logged and left
// out); `url` gets its address as given.
std::optional<quorvel::net::Endpoint> gameServer(const quorvel::Options& o, std::string& url) {
    url = o.serverUrl;
    if (o.server) return o.server;
    const std::string stored =
        engine::PrefStore::instance().getString(quorvel::net::kServerSettingKey);
    if (stored.empty()) return std::nullopt;
    std::string why;
    auto server = quorvel::net::parseEndpoint(stored, &why);
    if (!server)
        engine::log::warn("the stored ", quorvel::net::kServerSettingKey, " '", stored,
                          "' is not a server address (", why, "); online rooms stay simulated");
    else
        url = stored;
    return server;
}

// Before the app's own folders, which it set when it started.
void addResourceFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::vector<std::filesystem::path> roots{folder};
    for (const auto& r : engine::resources::roots()) roots.push_back(r);
    engine::resources::setRoots(std::move(roots));
}

// The splash, or the match of a direct start; a level that cannot be played is refused.
int startGame(const quorvel::Options& o) {
    if (!o.direct) {
        quorvel::launchApp();
        return 0;
    }
    if (o.launch.mode == quorvel::GAME_MODE::CHALLENGE) {
        const std::string problem = levelProblem(o.launch.level);
        if (!problem.empty()) return refuse(problem);
    }
    if (!quorvel::launchMatch(o.launch))
        return refuse("the match could not be started (see the log)");
    return 0;
}

// The driver's commands from a file or standard input, to their end.
int runScript(engine::App& app, const std::string& script) {
    engine::AutomationDriver driver(app);
    connectDriver(driver);
    if (script == "-") {
        driver.run(std::cin, std::cout);
        return 0;
    }
    std::ifstream in(script);
    if (!in) return refuse("cannot read the script " + script);
    driver.run(in, std::cout);
    if (in.bad()) return refuse("reading the script " + script + " failed");
    return 0;
}

int writeScreenshot(engine::App& app, const std::string& path) {
    if (path.empty() || app.screenshot(path)) return 0;
    std::cerr << "quorvel: could not write " << path << "\n";
    return 1;
}

// A headless computer-against-computer match as fast as it can, to one JSON line of its result.
int autoplayHeadless(engine::App& app, const std::string& screenshot) {
    // No drawing until the end.
    app.setDrawEveryFrame(false);
    constexpr double kLimit = 60.0 * 60.0;
    for (;;) {
        app.step(1);
        auto* gm = match(app);
        if (gm && gm->isMatchOver()) {
            std::cout << quorvel::matchResult().dump() << std::endl;
            return writeScreenshot(app, screenshot);
        }
        if (app.runtime().time().time > kLimit) {
            std::cout << nlohmann::json{{"stuck", quorvel::matchState()}}.dump() << std::endl;
            return 3;
        }
    }
}

// The frames of a window (or headless steps) until it closes or `frames` have run.
int runFrames(engine::App& app, int frames, const std::string& screenshot) {
#ifdef __EMSCRIPTEN__
    // The page's script drives the game through this driver for as long as the page lives. run()
    // hands the frames to the browser and never comes back, and the frames of the calls below
    // main are given up when it leaves them, so the driver is on the heap and never freed.
    auto* pageDriver = new engine::AutomationDriver(app);
    connectDriver(*pageDriver);
    engine::attachWebPage(app, *pageDriver);
#endif
    int done = 0;
    app.run([&] { return frames >= 0 && ++done > frames; });
    return writeScreenshot(app, screenshot);
}

}  // namespace

int main(int argc, char** argv) {
    const quorvel::ParsedOptions parsed = quorvel::parseOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    const quorvel::Options& o = parsed.options;
    engine::log::setLevel(o.logLevel);
    if (o.referee) {
        std::ios::sync_with_stdio(false);
        return quorvel::referee::runReferee(std::cin, std::cout, std::cerr);
    }
    applyGameSettings(o);

    engine::App app(o.config);
    if (!o.launchUrl.empty()) app.platform().setLaunchExtras({{"url", o.launchUrl}});
    std::string serverUrl;
    const auto server = gameServer(o, serverUrl);
    if (server && o.launch.mode == quorvel::GAME_MODE::MULTIPLAYER && o.launch.autoplay &&
        app.config().headless)
        return playOnlineHeadless(app, *server, serverUrl, o.launch, o.config.seed.value_or(1));
    // The Online screen's rooms play real matches on this server.
    if (server) quorvel::netLink::configure(*server, serverUrl);
    addResourceFolder(o.resourceDir);
    if (const int refused = startGame(o)) return refused;
    if (!o.script.empty()) return runScript(app, o.script);
    // A window that could not be opened leaves the app headless.
    if (o.launch.autoplay && app.config().headless) return autoplayHeadless(app, o.screenshot);
    return runFrames(app, o.frames, o.screenshot);
}
