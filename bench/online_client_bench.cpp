// What the client of real online matches costs on the frame loop, one core:
//   BM_ReadOutcomeFrame   one `outcome` frame as the server sends it (the referee's board of 19
//                         pucks, its place bits and the shot's outcome) read into JSON
//   BM_WriteShootFrame    one `shoot` message framed and packed
//   BM_BoardFromOutcome   the referee's board taken back from the outcome's JSON (what a client
//                         snaps to)
//   BM_BotChooseShot      the headless player's search: 8 trial shots on copies of the opening
//                         board; counter trials_per_s
// The shot's round trip through a server is measured by tests/online/online_match_test.sh (the
// headless clients' rttMs) and by the server's load test, not here.
#include <benchmark/benchmark.h>

#include <random>

#include "game/online/net/colyseus_wire.h"
#include "game/online/online_bot.h"
#include "game/online/referee/referee_board.h"
#include "game/online/referee/referee_service.h"

namespace {

using namespace quorvel;

nlohmann::json outcomeMessage() {
    referee::Board b = referee::openingBoard(7, 1, true);
    const referee::ShotResult r = referee::applyShot(b, 1, {0.0f, 0.0f, 9000.0f});
    return {{"seat", 1},
            {"shotNo", 0},
            {"outcome", referee::outcomeJson(r)},
            {"board", referee::boardJson(b)}};
}

void BM_ReadOutcomeFrame(benchmark::State& state) {
    const auto frame = net::encodeRoomData("outcome", outcomeMessage());
    for (auto _ : state) {
        auto f = net::decodeFrame(frame);
        benchmark::DoNotOptimize(f);
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_ReadOutcomeFrame);

void BM_WriteShootFrame(benchmark::State& state) {
    const nlohmann::json shot = {
        {"shotNo", 12}, {"place", 0.25}, {"heading", 93.5}, {"thrust", 9000.0}};
    for (auto _ : state) {
        auto bytes = net::encodeRoomData("shoot", shot);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WriteShootFrame);

void BM_BoardFromOutcome(benchmark::State& state) {
    const nlohmann::json board = outcomeMessage()["board"];
    for (auto _ : state) {
        auto b = referee::boardFromJson(board);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_BoardFromOutcome);

void BM_BotChooseShot(benchmark::State& state) {
    const referee::Board b = referee::openingBoard(7, 1, true);
    std::mt19937 rng(11);
    constexpr int kTrials = 8;
    for (auto _ : state) {
        auto n = OnlineBot::chooseShot(b, 1, kTrials, rng);
        benchmark::DoNotOptimize(n);
    }
    state.counters["trials_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kTrials), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotChooseShot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
