// Cost of the preference store's calls. Time per iteration is the cost of one call; a set includes
// its share of the write-ahead log's checkpoints.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"

namespace {
namespace fs = std::filesystem;

// A store on a fresh folder, removed afterwards.
class ScratchStore {
  public:
    ScratchStore() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("quorvel-storage-bench-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        engine::log::setStderrLevel(engine::LogLevel::Warning);
        store.open(dir_);
    }
    ~ScratchStore() {
        store.close();
        fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

    engine::PrefStore store;

  private:
    fs::path dir_;
};

void BM_PrefSetInt(benchmark::State& state) {
    ScratchStore s;
    int i = 0;
    for (auto _ : state) s.store.setInt("totalPlayed", i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefSetInt);

void BM_PrefGetInt(benchmark::State& state) {
    ScratchStore s;
    constexpr int kKeys = 256;
    std::string keys[kKeys];
    for (int k = 0; k < kKeys; ++k) {
        keys[k] = "stars_" + std::to_string(k);
        s.store.setInt(keys[k], k);
    }
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.getInt(keys[k], -1));
        k = (k + 1) % kKeys;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefGetInt);

// The player record, the largest value the game writes.
void BM_PrefSetString(benchmark::State& state) {
    ScratchStore s;
    std::string record =
        R"({"PlayerName":"Asha","PlayerAvatar":"3","PlayerCoin":2000.0,"levelOn":12,)"
        R"("stars":[3,3,2,1,3,2,3,3,1,2,3,3],"settings":{"music":"1","sfx":"1","vib":"1"}})";
    int i = 0;
    for (auto _ : state) {
        record.back() = static_cast<char>('0' + (i++ % 10));
        s.store.setString("PlayerData", record);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefSetString);

// Start-up cost: opening (integrity check included) a store holding range(0) values.
void BM_PrefOpen(benchmark::State& state) {
    ScratchStore s;
    for (int k = 0; k < state.range(0); ++k) s.store.setString("key" + std::to_string(k), "value");
    s.store.close();
    for (auto _ : state) {
        s.store.open(s.dir());
        s.store.close();
    }
}
BENCHMARK(BM_PrefOpen)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
