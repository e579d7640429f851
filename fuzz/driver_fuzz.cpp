// libFuzzer target of the automation driver's command lines, on a live headless match: every line
// gets exactly one JSON answer with "ok", and an error answer says why; whatever the commands, the
// pucks and the strikers keep finite places. Commands that write files or end the session are left
// out, and an input steps at most two seconds and walks the whole scene once (see Budget), so each
// input runs in well under a millisecond. The match is made once a process and goes on from input
// to input.
//   scripts/fuzz.sh builds and runs it (seeds: driver_fuzz.seeds.sh).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "fuzz/keeps_state.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/scenes/launch.h"
#include "game/scenes/match_state.h"
#include "game/striker/striker_controller.h"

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

// What one input may spend. Long steps, file writes and the end of the session would only slow the
// search or stop it; the frames of all an input's lines are bounded together (the match goes on
// from one input to the next, so a long wait is many short ones), and the commands that walk the
// whole scene run once an input, which is all their code needs.
struct Budget {
    double framesLeft = 120.0;
    int sceneWalks = 1;

    bool leftOut(const std::string& line) {
        const json c = json::parse(line, nullptr, false);
        if (!c.is_object()) return false;
        const auto cmd = c.find("cmd");
        if (cmd != c.end() && cmd->is_string()) {
            if (*cmd == "screenshot" || *cmd == "quit") return true;
            if (*cmd == "state" || *cmd == "texts") {
                if (sceneWalks == 0) return true;
                --sceneWalks;
            }
        }
        for (const char* key : {"frames", "seconds"}) {
            const auto v = c.find(key);
            if (v == c.end() || !v->is_number()) continue;
            const double frames = v->get<double>() * (std::string_view(key) == "frames" ? 1 : 60);
            if (!(frames <= framesLeft)) return true;
            framesLeft -= std::max(frames, 0.0);
        }
        return false;
    }
};

void expectFinite(glm::vec3 v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        fail("a place is not finite", what);
}

// The places and speeds the driver's "state" answers with, read from the match itself: building
// the whole state walks every object of the scene, which cost more than the rest of an input.
void expectFinitePieces() {
    engine::Object* o = engine::Runtime::instance().find("GameManager");
    quorvel::GameManager* gm = o ? o->getComponent<quorvel::GameManager>() : nullptr;
    if (!gm) return;
    for (quorvel::CoinController* c : gm->coins())
        expectFinite(c->transform().position(), "(coin)");
    engine::Camera* cam = engine::Camera::main();
    for (int p : {1, 2}) {
        quorvel::StrikerController* sc = gm->striker(p);
        if (!sc) continue;
        if (!std::isfinite(sc->thrust)) fail("a thrust is not finite", "(striker)");
        if (!sc->visualObject) continue;
        const glm::vec3 pos = sc->visualObject->transform().position();
        expectFinite(pos, "(striker)");
        if (cam) expectFinite(glm::vec3(cam->worldToScreen(pos), 0.0f), "(striker on screen)");
        if (auto* b = sc->strikerBody(); b && !std::isfinite(b->sqrSpeed()))
            fail("a speed is not finite", "(striker)");
    }
}
}  // namespace

// The session keeps what the game made in earlier inputs (see keeps_state.h).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::noLeakCheckPerInput(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Session session;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Budget budget;
    std::size_t at = 0;
    for (int lines = 0; at <= text.size() && lines < 16; ++lines) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || budget.leftOut(line)) continue;
        const std::string answerText = session.driver->handle(line);
        const json answer = json::parse(answerText, nullptr, false);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
            fail("an answer without \"ok\"", line);
        if (!answer["ok"].get<bool>() && !(answer.contains("error") && answer["error"].is_string()))
            fail("an error answer without \"error\"", line);
        if (answerText.find('\n') != std::string::npos)
            fail("an answer of more than one line", line);
    }
    expectFinitePieces();
    return 0;
}
