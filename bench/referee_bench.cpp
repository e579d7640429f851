// What the referee of online matches costs, one core, no scene:
//   BM_RefereeBreak       one shot judged from the opening board (the break: every puck moves);
//                         arg: the thrust
//   BM_RefereeLateShot    one shot judged on a late board (a seeded match played until a few
//                         pucks are left), the seeded player's own shot
//   BM_RefereeRequest     one shot request through the JSON-lines service: parse, check, judge,
//                         answer (the break)
//   BM_RefereeMatch       a whole seeded match judged shot by shot; counter matches_per_core_s
//                         = matches judged per CPU second, shots = shots per match
// Counter frames is the 1/60 s frames a shot runs; judged_x_realtime = those frames' time over
// the CPU time the judging took. Where a second argument is 0, every shot is judged in a world
// made anew (the referee's old way) instead of the one world reset for every shot.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "game/online/referee/referee_board.h"
#include "game/online/referee/referee_bot.h"
#include "game/online/referee/referee_service.h"

namespace {

using namespace quorvel::referee;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void reportFrames(benchmark::State& state, long frames, double cpu) {
    const double shots = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / shots;
    if (cpu > 0.0) state.counters["judged_x_realtime"] = static_cast<double>(frames) / 60.0 / cpu;
}

// Sets how the referee gets its world for as long as it lives.
struct WorldPerShot {
    explicit WorldPerShot(const benchmark::State& state, int arg) {
        makeWorldEveryShot = state.range(arg) == 0;
    }
    ~WorldPerShot() { makeWorldEveryShot = false; }
};

void BM_RefereeBreak(benchmark::State& state) {
    const WorldPerShot how(state, 1);
    const Board opening = openingBoard(1, 1, true);
    const ShotNumbers shot{0.0f, 0.0f, static_cast<float>(state.range(0))};
    long frames = 0;
    const double start = cpuSeconds();
    for (auto _ : state) {
        Board b = opening;
        const ShotResult r = applyShot(b, 1, shot);
        frames += r.frames;
        benchmark::DoNotOptimize(b.pos);
    }
    reportFrames(state, frames, cpuSeconds() - start);
}
BENCHMARK(BM_RefereeBreak)->ArgsProduct({{14400, 8000}, {1, 0}})->Unit(benchmark::kMicrosecond);

// A seeded match played until at most `left` pucks remain on the board.
Board lateBoard(int left, ShotNumbers& next) {
    Board b = openingBoard(5, 1, true);
    Rng rng(5);
    for (int shots = 0; shots < 400 && !b.over; ++shots) {
        int onBoard = 0;
        for (bool in : b.inPlay) onBoard += in;
        next = botShot(b, rng);
        if (onBoard <= left) break;
        applyShot(b, b.turn, next);
    }
    return b;
}

void BM_RefereeLateShot(benchmark::State& state) {
    ShotNumbers shot;
    const Board late = lateBoard(6, shot);
    long frames = 0;
    const double start = cpuSeconds();
    for (auto _ : state) {
        Board b = late;
        const ShotResult r = applyShot(b, b.turn, shot);
        frames += r.frames;
        benchmark::DoNotOptimize(b.pos);
    }
    reportFrames(state, frames, cpuSeconds() - start);
}
BENCHMARK(BM_RefereeLateShot)->Unit(benchmark::kMicrosecond);

void BM_RefereeRequest(benchmark::State& state) {
    const std::string shot =
        R"({"cmd":"shot","match":"m","seat":1,"place":0.0,"heading":0.0,"thrust":14400})";
    for (auto _ : state) {
        state.PauseTiming();
        RefereeService referee;
        referee.handle(R"({"cmd":"new","match":"m","seed":1,"first":1})");
        state.ResumeTiming();
        const nlohmann::json answer = referee.handle(shot);
        benchmark::DoNotOptimize(answer.dump());
    }
}
BENCHMARK(BM_RefereeRequest)->Unit(benchmark::kMicrosecond);

void BM_RefereeMatch(benchmark::State& state) {
    const WorldPerShot how(state, 0);
    long shots = 0;
    long matches = 0;
    std::uint64_t seed = 100;
    const double start = cpuSeconds();
    for (auto _ : state) {
        Board b = openingBoard(seed, 1, true);
        Rng rng(seed++);
        while (!b.over && b.shotNo < 600) {
            applyShot(b, b.turn, botShot(b, rng));
            ++shots;
        }
        ++matches;
        benchmark::DoNotOptimize(b.over);
    }
    const double cpu = cpuSeconds() - start;
    state.counters["shots"] = static_cast<double>(shots) / static_cast<double>(matches);
    if (cpu > 0.0) state.counters["matches_per_core_s"] = static_cast<double>(matches) / cpu;
}
BENCHMARK(BM_RefereeMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
