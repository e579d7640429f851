// The game's own costs on the real board scene, headless:
//   BM_HeadlessFrameDuringBreak  one frame (App::step(1)) while the break rolls; arg 1 also draws
//                                (second arg 0: every layer redrawn, the renderer's old path)
//   BM_CpuSearch                 one decision of the computer (isAIWorkingPhase1: all 14 baseline
//                                positions, then the choice), on the break board or a late board
//   BM_CpuSearchGeneric          the same through the physics library's generic casts
//   BM_HardDecisionSlice         one frame's slice of the hard computer's trials of its candidate
//                                shots on copies of the board; counter max_slice_us is the
//                                largest slice met (the budget is 5 % of 1/60 s: 833 us)
//   BM_OnlineSweep               the online opponent's sweep: every heading of every probe, on
//                                the break board or a late board; second arg 1 on the generic casts
//   BM_AutoplayMatch             a whole computer-against-computer match; counter x_realtime =
//                                game seconds / wall seconds (x_realtime_cpu: / CPU seconds)
//   BM_BreakToRest               the break from the release until every piece rests, no drawing
//   BM_IdleFrame                 one frame of a board where nothing moves, no drawing
//   BM_DrawnBoardFrame           one frame of the board at rest drawn in software at 540x960
// Where the sleep argument is 0 the bodies never sleep, and where the layers argument is 0 the
// renderer keeps no static layer (the engine's old paths), for comparison on the same machine in
// the same run.
// Compare within one run: BM_CpuSearch against BM_CpuSearchGeneric on the same board.
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/match/game_manager.h"
#include "game/menus/data_manager.h"
#include "game/online/online_search.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "game/striker/hard_search.h"
#include "game/striker/striker_controller.h"

namespace {

namespace fs = std::filesystem;
namespace board = quorvel::board;

constexpr float kStrongest = 14400.0f;
constexpr float kScanStart = -1.35f;  // where the computer's scan begins (StrikerController)

// One headless match on a fresh data folder; everything it made is gone when it goes.
class Match {
  public:
    Match(quorvel::GAME_MODE mode, std::uint64_t seed, bool blackWhite = false,
          bool autoplay = false, bool sleep = true) {
        engine::log::setStderrLevel(engine::LogLevel::Warning);
        std::string pattern = (fs::temp_directory_path() / "quorvel-game-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        engine::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.seed = seed;
        config.audio = false;
        config.fixedStep = quorvel::tuning::kFixedStep;
        config.physicsSleep = sleep;
        app_ = std::make_unique<engine::App>(config);
        app_->setDrawEveryFrame(false);
        quorvel::LaunchOptions launch;
        launch.mode = mode;
        launch.blackWhite = blackWhite;
        launch.autoplay = autoplay;
        quorvel::launchMatch(launch);
        app_->step(1);
        auto* o = app_->runtime().find("GameManager");
        gm_ = o ? o->getComponent<quorvel::GameManager>() : nullptr;
        if (!gm_) std::abort();
    }
    ~Match() {
        app_.reset();
        // The next match starts like a fresh run of the app.
        quorvel::CrossScene::reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    engine::App& app() { return *app_; }
    quorvel::GameManager& gm() { return *gm_; }

    // The opening: the turn is handed out after 0.5 s + 1 s and the striker glides home in 1 s.
    void settleOpening() { app_->step(200); }

    // Player 1's shot straight into the starting pattern, through the release's own fire step.
    void fireBreak() {
        quorvel::StrikerController* s = gm_->striker(1);
        auto& t = s->visualObject->transform();
        t.setPosition({0.0f, board::kPieceY, -board::kBaselineZ});
        t.setEulerAngles({0.0f, 0.0f, 0.0f});
        s->thrust = kStrongest;
        s->isAIWorkingPhase4();
    }

    bool boardRested() {
        quorvel::StrikerController* s = gm_->striker(1);
        auto* b = s->strikerBody();
        return (!b || b->sqrSpeed() < 0.001f) && s->isRested();
    }

  private:
    fs::path dir_;
    std::unique_ptr<engine::App> app_;
    quorvel::GameManager* gm_ = nullptr;
};

void BM_HeadlessFrameDuringBreak(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    const bool layers = state.range(1) != 0;
    std::unique_ptr<Match> m;
    std::uint64_t seed = 1;
    int breaks = 0;
    auto newBreak = [&] {
        m.reset();
        m = std::make_unique<Match>(quorvel::GAME_MODE::PRACTICE, seed++);
        m->settleOpening();
        m->app().setDrawEveryFrame(draw);
        m->app().renderer().setStaticLayers(layers);
        m->fireBreak();
        ++breaks;
    };
    newBreak();
    for (auto _ : state) {
        m->app().step(1);
        if (m->boardRested()) {
            state.PauseTiming();
            newBreak();
            state.ResumeTiming();
        }
    }
    state.counters["breaks"] = breaks;
    state.SetLabel(!draw    ? "no drawing"
                   : layers ? "drawing, static layers kept"
                            : "drawing every layer");
}
BENCHMARK(BM_HeadlessFrameDuringBreak)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

// Late in a match: six pucks spread over the board, the rest gone.
void lateBoard(quorvel::GameManager& gm) {
    const glm::vec2 spots[] = {{-1.2f, 0.8f},  {1.1f, 0.6f}, {0.4f, -0.5f},
                               {-0.7f, -0.2f}, {1.6f, 1.7f}, {-1.9f, 1.5f}};
    std::size_t kept = 0;
    for (quorvel::CoinController* c : gm.coins()) {
        if (kept < std::size(spots)) {
            c->transform().setPosition({spots[kept].x, board::kPieceY, spots[kept].y});
            ++kept;
        } else {
            c->object().setActive(false);
        }
    }
}

// args: 0 the break board, 1 the late board; 0 free style (sphere casts), 1 black and white (rays)
void cpuSearch(benchmark::State& state, bool generic) {
    const bool late = state.range(0) != 0;
    const bool blackWhite = state.range(1) != 0;
    Match m(quorvel::GAME_MODE::CPU, 7, blackWhite);
    m.settleOpening();
    if (late) {
        lateBoard(m.gm());
        m.app().step(1);
    }
    // The computer's striker, on its baseline, as on its turn.
    m.gm().apply(quorvel::event::Launch{2});
    quorvel::StrikerController* s = m.gm().striker(2);
    s->isControllerAI = true;
    s->isAIWorking();  // gathers the candidates; its delayed start is cancelled below
    s->cancelInvoke(&quorvel::StrikerController::isAIWorkingPhase1);
    quorvel::StrikerController::useGenericCasts = generic;
    std::size_t pocketShots = 0;
    for (auto _ : state) {
        s->sliderPos = kScanStart;
        s->pocketList.clear();
        s->nonPocketList.clear();
        s->isAIWorkingPhase1();
        pocketShots += s->pocketList.size();
        state.PauseTiming();
        // What the decision left behind: the delayed fire and the turn towards the shot.
        s->cancelInvoke(&quorvel::StrikerController::isAIWorkingPhase4);
        engine::killTweens(s->visualObject->ref());
        s->enterSearchPhase(quorvel::SearchPhase::Idle);
        state.ResumeTiming();
    }
    quorvel::StrikerController::useGenericCasts = false;
    state.counters["candidates"] = static_cast<double>(s->validP2List.size());
    state.counters["pocket_shots"] =
        static_cast<double>(pocketShots) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetLabel(std::string(late ? "late board" : "break board") +
                   (blackWhite ? ", black-white" : ", free style"));
}
void BM_CpuSearch(benchmark::State& state) {
    cpuSearch(state, false);
}
void BM_CpuSearchGeneric(benchmark::State& state) {
    cpuSearch(state, true);
}
BENCHMARK(BM_CpuSearch)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CpuSearchGeneric)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// arg: 0 the break board, 1 the late board
void BM_HardDecisionSlice(benchmark::State& state) {
    const bool late = state.range(0) != 0;
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_2, quorvel::Difficulty::Hard);
    Match m(quorvel::GAME_MODE::CPU, 7);
    m.settleOpening();
    if (late) {
        lateBoard(m.gm());
        m.app().step(1);
    }
    m.gm().apply(quorvel::event::Launch{2});
    quorvel::StrikerController* s = m.gm().striker(2);
    s->isControllerAI = true;
    auto decide = [&] {
        // The search up to its choice, which starts the trials; the delayed fire is dropped.
        s->isAIWorking();
        s->cancelInvoke(&quorvel::StrikerController::isAIWorkingPhase1);
        s->isAIWorkingPhase1();
        s->cancelInvoke(&quorvel::StrikerController::isAIWorkingPhase4);
    };
    decide();
    double worst = 0.0;
    std::vector<double> slices;
    std::int64_t decisions = 1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s->searchSlice();
        const auto t1 = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        worst = std::max(worst, us);
        slices.push_back(us);
        if (!s->isTryingShots()) {
            state.PauseTiming();
            engine::killTweens(s->visualObject->ref());
            s->enterSearchPhase(quorvel::SearchPhase::Idle);
            decide();
            ++decisions;
            state.ResumeTiming();
        }
    }
    quorvel::setComputerDifficulty(quorvel::TURN::PLAYER_2, quorvel::Difficulty::Normal);
    state.counters["max_slice_us"] = worst;
    if (!slices.empty()) {
        std::sort(slices.begin(), slices.end());
        state.counters["p999_slice_us"] = slices[slices.size() * 999 / 1000];
    }
    state.counters["decisions"] = static_cast<double>(decisions);
    state.SetLabel(late ? "late board" : "break board");
}
BENCHMARK(BM_HardDecisionSlice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// args: 0 the break board, 1 the late board; 0 the fast casts, 1 the library's generic casts
void BM_OnlineSweep(benchmark::State& state) {
    const bool late = state.range(0) != 0;
    const bool generic = state.range(1) != 0;
    Match m(quorvel::GAME_MODE::CPU, 7, false);
    m.settleOpening();
    if (late) lateBoard(m.gm());
    quorvel::StrikerController* s = m.gm().striker(2);
    quorvel::OnlineSearch& search = *s->object().getComponent<quorvel::OnlineSearch>();
    // The probes out on the board, as during the opponent's turn.
    search.AI_Striker_Holder->setActive(true);
    m.app().step(1);
    quorvel::OnlineSearch::useGenericCasts = generic;
    std::size_t casts = 0, pocketShots = 0;
    for (auto _ : state) {
        s->pocketList.clear();
        s->nonPocketList.clear();
        casts += static_cast<std::size_t>(search.sweep());
        pocketShots += s->pocketList.size();
    }
    quorvel::OnlineSearch::useGenericCasts = false;
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["casts"] = static_cast<double>(casts) / n;
    state.counters["pocket_shots"] = static_cast<double>(pocketShots) / n;
    state.SetLabel(std::string(late ? "late board" : "break board") +
                   (generic ? ", generic casts" : ", fast casts"));
}
BENCHMARK(BM_OnlineSweep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A whole match, the computer on both sides, as fast as the frame loop goes without drawing.
void BM_AutoplayMatch(benchmark::State& state) {
    const bool blackWhite = state.range(0) != 0;
    const bool sleep = state.range(1) != 0;
    std::uint64_t seed = 1;
    double gameSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0, shots = 0.0;
    int unfinished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Match>(quorvel::GAME_MODE::CPU, seed++, blackWhite, true, sleep);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        auto& rt = m->app().runtime();
        while (!m->gm().isMatchOver() && rt.time().time < 3600.0) m->app().step(1);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        gameSeconds += rt.time().time;
        shots += m->gm().shotsPlayed();
        if (!m->gm().isMatchOver()) ++unfinished;
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / n;
    state.counters["shots"] = shots / n;
    state.counters["x_realtime"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    // The same against the process's own CPU time: steadier on a machine shared with others.
    state.counters["x_realtime_cpu"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["unfinished"] = unfinished;
    state.SetLabel(std::string(blackWhite ? "black-white" : "free style") +
                   (sleep ? "" : ", never sleeping"));
}
BENCHMARK(BM_AutoplayMatch)->ArgsProduct({{0, 1}, {1, 0}})->Iterations(4)->Unit(benchmark::kSecond);

const char* sleepLabel(bool sleep) {
    return sleep ? "sleeping at rest" : "never sleeping";
}

// From the release of the strongest break until the whole board rests, drawing nothing.
void BM_BreakToRest(benchmark::State& state) {
    const bool sleep = state.range(0) != 0;
    std::uint64_t seed = 1;
    double frames = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Match>(quorvel::GAME_MODE::PRACTICE, seed++, false, false, sleep);
        m->settleOpening();
        state.ResumeTiming();
        m->fireBreak();
        int n = 0;
        do {
            m->app().step(1);
            ++n;
        } while (!m->boardRested() && n < 60 * 20);
        frames += n;
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.SetLabel(sleepLabel(sleep));
}
BENCHMARK(BM_BreakToRest)->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);

// A settled practice board: the striker home, every puck at rest, no tween running. The match is
// made anew every 20 s of game time so nothing the turn does later creeps in.
void idleFrames(benchmark::State& state, bool sleep, bool draw, bool layers = true) {
    std::unique_ptr<Match> m;
    std::uint64_t seed = 1;
    int frames = 0;
    std::uint64_t simulated = 0;
    std::uint64_t mark = 0;
    auto fresh = [&] {
        if (m) simulated += m->app().physics().world().simulatedStepCount() - mark;
        m.reset();
        m = std::make_unique<Match>(quorvel::GAME_MODE::PRACTICE, seed++, false, false, sleep);
        m->settleOpening();
        m->app().step(60);  // the pieces fall asleep
        m->app().setDrawEveryFrame(draw);
        m->app().renderer().setStaticLayers(layers);
        m->app().step(1);  // warm the picture caches
        mark = m->app().physics().world().simulatedStepCount();
        frames = 0;
    };
    fresh();
    for (auto _ : state) {
        m->app().step(1);
        if (++frames == 1200) {
            state.PauseTiming();
            fresh();
            state.ResumeTiming();
        }
    }
    simulated += m->app().physics().world().simulatedStepCount() - mark;
    state.counters["solver_steps_per_frame"] =
        static_cast<double>(simulated) / static_cast<double>(state.iterations());
    state.SetLabel(std::string(sleepLabel(sleep)) + (!draw    ? ""
                                                     : layers ? ", static layers kept"
                                                              : ", every layer drawn"));
}
void BM_IdleFrame(benchmark::State& state) {
    idleFrames(state, state.range(0) != 0, false);
}
BENCHMARK(BM_IdleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// args: sleep, static layers
void BM_DrawnBoardFrame(benchmark::State& state) {
    idleFrames(state, state.range(0) != 0, true, state.range(1) != 0);
}
BENCHMARK(BM_DrawnBoardFrame)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
