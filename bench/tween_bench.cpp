// Cost of one tween stage. Each iteration is one frame's advance() over N running tweens; the
// baseline writes the same eased values straight into the same properties, so the ratio of a
// tween run to the baseline is the manager's own overhead per tween.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Baseline: N objects' scales eased by hand.
void BM_EasedByHand(benchmark::State& state) {
    engine::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Object*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(&rt.activeScene().create("O"));
    double t = 0.0;
    for (auto _ : state) {
        t += kStep;
        const float p = static_cast<float>(t - static_cast<long>(t));
        for (engine::Object* o : objects) {
            const glm::vec3 from = o->transform().localScale();
            const float e = engine::evaluate(engine::Ease::OutBack, p);
            o->transform().setLocalScale(from + (glm::vec3(2.0f) - from) * e * 0.001f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ScaleTweens(benchmark::State& state) {
    engine::Runtime rt;
    engine::TweenManager tweens(rt);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Object& o = rt.activeScene().create("O");
        engine::tweenScale(o.transform(), glm::vec3(2.0f), 1.0f)
            .setEase(engine::Ease::OutBack)
            .setLoops(-1, engine::LoopMode::Yoyo);
    }
    for (auto _ : state) {
        tweens.advance(kStep, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Sequences of ten long moves each: the timeline walk on top of the tween itself.
void BM_Sequences(benchmark::State& state) {
    engine::Runtime rt;
    engine::TweenManager tweens(rt);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Object& o = rt.activeScene().create("O");
        engine::Sequence s = engine::Sequence::create();
        for (int k = 0; k < 10; ++k)
            s.append(engine::tweenMove(o.transform(), glm::vec3(static_cast<float>(k)), 1e6f));
    }
    for (auto _ : state) {
        tweens.advance(kStep, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_EasedByHand)->Arg(100)->Arg(1000);
BENCHMARK(BM_ScaleTweens)->Arg(100)->Arg(1000);
BENCHMARK(BM_Sequences)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
