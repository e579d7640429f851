// Casts and the fixed step on the test board (19 pucks, four rims, four pocket triggers, striker).
// Compare within one run: BM_SphereCast against BM_SphereCastGeneric and BM_SphereCastBareSweep,
// BM_RayCast against BM_RayCastGeneric and BM_RayCastBareTest.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/test_board.h"

namespace {

using engine::PhysicsWorld;
using engine::test::Board;

// The computer's scan: from the striker on its baseline towards every puck.
std::vector<glm::vec3> aims(const Board& board, glm::vec3 from) {
    std::vector<glm::vec3> out;
    for (engine::BodyId p : board.pucks) out.push_back(board.world.position(p) - from);
    return out;
}

// `bare`: the library's own casts cannot skip the striker they start in, so for them the striker
// is taken out of the world; otherwise they would all stop at distance 0 inside it.
template <typename Cast>
void runCasts(benchmark::State& state, Cast cast, bool bare = false) {
    Board board;
    const glm::vec3 from = board.world.position(board.striker);
    if (bare) board.world.setEnabled(board.striker, false);
    const std::vector<glm::vec3> dirs = aims(board, from);
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& d : dirs) {
            auto hit = cast(board.world, from, d);
            hits += hit ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(dirs.size()));
    state.counters["hit_rate"] =
        double(hits) / double(std::max<std::int64_t>(1, state.iterations()) * dirs.size());
}

void BM_SphereCast(benchmark::State& state) {
    runCasts(state, [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
        return w.sphereCast(o, engine::test::kStrikerRadius, d);
    });
}
void BM_SphereCastGeneric(benchmark::State& state) {
    runCasts(state, [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
        return w.sphereCastGeneric(o, engine::test::kStrikerRadius, d);
    });
}
// The library's convex sweep alone, without the start-overlap query or the refinement.
void BM_SphereCastBareSweep(benchmark::State& state) {
    runCasts(
        state,
        [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
            return w.sphereCastGeneric(o, engine::test::kStrikerRadius, d, PhysicsWorld::kInfinity,
                                       {false, false});
        },
        true);
}
void BM_RayCast(benchmark::State& state) {
    runCasts(state, [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
        return w.rayCast(o, d, 100.0f);
    });
}
void BM_RayCastGeneric(benchmark::State& state) {
    runCasts(state, [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
        return w.rayCastGeneric(o, d, 100.0f);
    });
}
void BM_RayCastBareTest(benchmark::State& state) {
    runCasts(
        state,
        [](const PhysicsWorld& w, glm::vec3 o, glm::vec3 d) {
            return w.rayCastGeneric(o, d, 100.0f, {false, false});
        },
        true);
}

// One fixed step with every piece in motion: the striker is shot into the pack and the board is
// reset every half second of simulated time.
void BM_PhysicsStep(benchmark::State& state) {
    Board board;
    const std::vector<glm::vec3> home = Board::hexagon();
    int shot = 0;
    int stepInShot = 0;
    auto reset = [&] {
        for (std::size_t i = 0; i < board.pucks.size(); ++i) {
            board.world.setPosition(board.pucks[i], home[i]);
            board.world.setVelocity(board.pucks[i], {0, 0, 0});
        }
        board.world.setPosition(board.striker, {-1.0f + 0.1f * float(shot % 20), 0, -2.2f});
        board.world.setVelocity(board.striker, {0, 0, 0});
        const float a = 1.5707963f + 0.05f * float(shot % 7 - 3);
        board.world.addForce(board.striker, {engine::test::kMaxShotForce * std::cos(a), 0,
                                             engine::test::kMaxShotForce * std::sin(a)});
        ++shot;
        stepInShot = 0;
    };
    reset();
    for (auto _ : state) {
        board.world.step();
        benchmark::DoNotOptimize(board.world.contactEvents().data());
        if (++stepInShot == 120) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
}

// The same scan as game code runs it: objects with collider components under a board object, the
// world reached through the runtime, so every cast first brings moved transforms into the world.
void BM_SphereCastInScene(benchmark::State& state) {
    engine::Runtime runtime;
    auto physics = std::make_unique<engine::PhysicsSystem>(runtime);
    engine::Object& boardRoot = runtime.createObject("Board");
    std::vector<engine::Object*> pucks;
    for (glm::vec3 p : Board::hexagon()) {
        engine::Object& o = runtime.createObject("Coin", &boardRoot);
        o.setTag("Coin");
        o.transform().setPosition(p);
        o.addComponent<engine::Rigidbody>(engine::test::kPuckMass);
        o.addComponent<engine::CapsuleCollider>(engine::test::kPuckRadius,
                                                engine::test::kPuckHeight);
        pucks.push_back(&o);
    }
    for (int i = 0; i < 8; ++i) {
        engine::Object& o = runtime.createObject(i < 4 ? "Rim" : "PT", &boardRoot);
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * 3.25f;
        o.transform().setPosition(i % 4 < 2 ? glm::vec3(side, 0, 0) : glm::vec3(0, 0, side));
        o.addComponent<engine::BoxCollider>(glm::vec3(0.5f, 1.0f, 7.0f)).setTrigger(i >= 4);
    }
    engine::Object& striker = runtime.createObject("Striker", &boardRoot);
    striker.transform().setPosition({0, 0, -2.2f});
    striker.addComponent<engine::Rigidbody>(engine::test::kStrikerMass);
    striker.addComponent<engine::CapsuleCollider>(engine::test::kStrikerRadius,
                                                  engine::test::kStrikerHeight);
    physics->advance(1.0f / 60.0f);
    const engine::PhysicsWorld& world = *runtime.physics;
    std::size_t hits = 0;
    for (auto _ : state) {
        const glm::vec3 from = striker.transform().position();
        for (engine::Object* p : pucks) {
            auto hit = world.sphereCast(from, engine::test::kStrikerRadius,
                                        p->transform().position() - from);
            hits += hit ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(pucks.size()));
    benchmark::DoNotOptimize(hits);
    physics.reset();
}

BENCHMARK(BM_SphereCast);
BENCHMARK(BM_SphereCastInScene);
BENCHMARK(BM_SphereCastGeneric);
BENCHMARK(BM_SphereCastBareSweep);
BENCHMARK(BM_RayCast);
BENCHMARK(BM_RayCastGeneric);
BENCHMARK(BM_RayCastBareTest);
BENCHMARK(BM_PhysicsStep);

}  // namespace

BENCHMARK_MAIN();
