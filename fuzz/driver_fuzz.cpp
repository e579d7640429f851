// libFuzzer target of the automation driver's command lines, on a live headless match: every line
// gets exactly one JSON answer with "ok", and an error answer says why; whatever the commands, the
// pucks and the strikers keep finite places. Commands that write files or end the session, and
// steps longer than two seconds, are left out so each input runs in milliseconds.
//   scripts/fuzz.sh builds and runs it (seeds: driver_fuzz.seeds.sh).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/core/log.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"

using nlohmann::json;

namespace {
[[noreturn]] void fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "driver_fuzz: %s: %s\n", what, line.c_str());
    std::abort();
}

struct Session {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::AutomationDriver> driver;
    ~Session() {
        driver.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Session() {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        dir = std::filesystem::temp_directory_path() /
              ("quorvel-driver-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = dir;
        config.seed = 7;
        config.audio = false;
        app = std::make_unique<engine::App>(config);
        app->setDrawEveryFrame(false);
        quorvel::launchMatch({.mode = quorvel::GAME_MODE::LOCAL});
        driver = std::make_unique<engine::AutomationDriver>(*app);
        driver->setStateProvider([] { return quorvel::matchState(); });
    }
};

// Long steps, file writes and the end of the session would only slow the search or stop it.
bool leftOut(const std::string& line) {
    const json c = json::parse(line, nullptr, false);
    if (!c.is_object()) return false;
    const auto cmd = c.find("cmd");
    if (cmd != c.end() && cmd->is_string() && (*cmd == "screenshot" || *cmd == "quit")) return true;
    for (const char* key : {"frames", "seconds"}) {
        const auto v = c.find(key);
        if (v == c.end() || !v->is_number()) continue;
        const double limit = std::string_view(key) == "frames" ? 120.0 : 2.0;
        if (!(v->get<double>() <= limit)) return true;
    }
    return false;
}

void expectFinite(const json& v, const std::string& line) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) fail("a place is not finite", line);
    if (v.is_array() || v.is_object())
        for (const json& e : v) expectFinite(e, line);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Session session;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int lines = 0; at <= text.size() && lines < 16; ++lines) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || leftOut(line)) continue;
        const std::string answerText = session.driver->handle(line);
        const json answer = json::parse(answerText, nullptr, false);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
            fail("an answer without \"ok\"", line);
        if (!answer["ok"].get<bool>() && !(answer.contains("error") && answer["error"].is_string()))
            fail("an error answer without \"error\"", line);
        if (answerText.find('\n') != std::string::npos)
            fail("an answer of more than one line", line);
    }
    const json state = quorvel::matchState();
    if (!state.is_null()) {
        if (state.contains("coins")) expectFinite(state["coins"], "(state)");
        if (state.contains("strikers")) expectFinite(state["strikers"], "(state)");
    }
    return 0;
}
