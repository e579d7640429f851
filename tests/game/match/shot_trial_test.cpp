// A shot tried on a private copy of the board against the same shot played: the copy ends with
// every piece where the match's own shot leaves it, bit for bit, and trying it moves nothing of
// the visible match.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_snapshot.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/striker/shot_trial.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::ShotTrial;
using quorvel::TURN;

bool sameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameMotion(const engine::PhysicsSnapshot& a, const engine::PhysicsSnapshot& b) {
    if (a.bodies.size() != b.bodies.size()) return false;
    for (std::size_t i = 0; i < a.bodies.size(); ++i) {
        const auto& x = a.bodies[i].motion;
        const auto& y = b.bodies[i].motion;
        if (!(a.bodies[i].id == b.bodies[i].id) || x.transform != y.transform ||
            !sameBits(x.velocity, y.velocity) || !sameBits(x.force, y.force) ||
            x.activation != y.activation || x.trigger != y.trigger || x.enabled != y.enabled)
            return false;
    }
    return true;
}

struct Shot {
    const char* name;
    float pull;
    float sideways;
    float slider;  // where player 1 puts the striker first
};

class ShotTrialTest : public game_test::GameFixture,
                      public ::testing::WithParamInterface<std::tuple<Shot, bool>> {
  protected:
    // Player 1 presses and pulls, then lets go: right after the release frame the thrust waits for
    // the next step; the trial is taken there, run to its end, and the match plays on.
    void compareShot(const Shot& shot) {
        ASSERT_TRUE(waitStrikerReady(1));
        dragSlider(1, shot.slider);
        stepFrames(2);
        const glm::vec2 at = pressStriker(1);
        glm::vec2 last = at;
        for (int i = 1; i <= 4; ++i)
            last = pullTo(1, at, shot.pull * i / 4.0f, shot.sideways * i / 4.0f);
        pointerUp(last);
        ASSERT_TRUE(striker(1).hasShotSinceScored()) << shot.name << ": the release fired nothing";

        engine::PhysicsWorld& live = *engine::Runtime::instance().physics;
        const std::uint64_t stepsBefore = live.stepCount();
        const engine::PhysicsSnapshot before = engine::captureWorld(live);
        const std::optional<quorvel::TrialOutcome> tried =
            quorvel::tryShotExactly(gm().coins(), striker(1));
        ASSERT_TRUE(tried.has_value()) << shot.name << ": no copy of the process could be made";
        EXPECT_EQ(live.stepCount(), stepsBefore) << shot.name;
        EXPECT_TRUE(sameMotion(before, engine::captureWorld(live)))
            << shot.name << ": the trial moved a piece of the visible match";

        // The match's own shot: until the pieces are still and the shot is scored.
        ASSERT_TRUE(
            stepUntil([&] { return gm().turnPhase() != quorvel::TurnPhase::Shooting; }, 60.0f));
        const quorvel::TrialOutcome& o = *tried;
        const auto list = coins();
        int compared = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            CoinController* c = list[i];
            const bool wasPotted =
                std::find(o.potted.begin(), o.potted.end(), static_cast<int>(i)) != o.potted.end();
            if (wasPotted) {
                EXPECT_FALSE(c->isCoinActive)
                    << shot.name << ": puck " << i << " fell only in the trial";
                continue;
            }
            if (!o.inPlay[i]) continue;  // off the board before the shot
            EXPECT_TRUE(c->isCoinActive)
                << shot.name << ": puck " << i << " fell only in the match";
            const glm::vec3 real = c->transform().position();
            EXPECT_TRUE(sameBits(real, o.coinPos[i]))
                << shot.name << ": puck " << i << " at (" << real.x << ", " << real.z
                << ") in the match, (" << o.coinPos[i].x << ", " << o.coinPos[i].z
                << ") in the trial";
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
};

TEST_P(ShotTrialTest, ATrialOnACopyEndsWhereTheSameShotPlayedEnds) {
    const auto& [shot, second] = GetParam();
    launch({.mode = GAME_MODE::PRACTICE});
    if (second) {
        // A board that has been played on: the first shot breaks the pucks apart.
        compareShot(Shot{"break", 1.4f, 0.0f, 0.0f});
        ASSERT_TRUE(waitShotOver(1));
    }
    compareShot(shot);
}

INSTANTIATE_TEST_SUITE_P(Shots, ShotTrialTest,
                         ::testing::Combine(::testing::Values(Shot{"straight hard", 1.5f, 0.0f,
                                                                   0.0f},
                                                              Shot{"soft", 0.6f, 0.0f, 0.3f},
                                                              Shot{"angled", 1.2f, 0.5f, -0.8f},
                                                              Shot{"steep", 1.0f, -0.9f, 1.0f}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param).name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n + (std::get<1>(info.param) ? "_after_a_break" : "_first");
                         });

}  // namespace
