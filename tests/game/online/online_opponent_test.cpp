// The online opponent's probe search: its choice among the shots a sweep found, and in a real
// online match the probes, the wander and the shot of a turn in which every probe is covered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/random.h"
#include "game/online/ai_controller.h"
#include "game/online/online_search.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "tests/game/online/online_test_support.h"

namespace {

using quorvel::AI_Shot;
using quorvel::chooseOnlineShot;

// Checks the online opponent in two layers: chooseOnlineShot alone on hand-made lists, then
// OnlineSearch inside a seeded online match. The choice tests repeat the call with a fixed random
// seed and count which index was taken. The match tests open a room, step frames and read the
// search component, its probes and the shot lists on striker 2. The sweep test also switches the
// static castEveryHeading, which must be off again before anything else searches.
AI_Shot at(float distance) {
    AI_Shot s;
    s.distance = distance;
    s.isHardShot = true;
    return s;
}

TEST(OnlineShotChoice, NearestOrFarthestPocketShotEvenlyAtTheFarthestsPower) {
    // Ties: the first of equals is the one taken.
    const std::vector<AI_Shot> pockets{at(1.0f), at(0.4f), at(2.0f), at(0.4f), at(2.0f)};
    engine::Random random(5);
    std::map<std::ptrdiff_t, int> taken;
    constexpr int kTrials = 4000;
    for (int i = 0; i < kTrials; ++i) {
        // The fallback at 3.0 is there to be ignored: while a pocket shot exists, neither the shot
        // nor the distance may come from it.
        const auto c = chooseOnlineShot(pockets, {at(3.0f)}, random);
        ASSERT_NE(c.shot, nullptr);
        // The shot points into the list that was passed, so the difference is its index and tells
        // apart shots of equal distance.
        ++taken[c.shot - pockets.data()];
        // The distance is the farthest's, 2.0, even when the shot taken is the nearest at 0.4.
        EXPECT_FLOAT_EQ(c.aiDist, 2.0f);
    }
    ASSERT_EQ(taken.size(), 2u) << "only the nearest and the farthest are ever taken";
    // Index 1 is the first 0.4 and index 2 the first 2.0; their equals at 3 and 4 are never taken.
    // The margin is 200 around 2000, over six standard deviations of a fair coin.
    EXPECT_NEAR(taken[1], kTrials / 2, kTrials / 20);
    EXPECT_NEAR(taken[2], kTrials / 2, kTrials / 20);
}

TEST(OnlineShotChoice, FallbacksSkipTheLastRecordedAndNoShotLeavesNoDistance) {
    engine::Random random(9);
    struct Case {
        int count;
        // A single fallback is still taken, since leaving out the last would leave nothing; with
        // two, only the first can be.
        std::vector<int> seen;  // indices that must be taken over the trials, and no others
    } cases[] = {{1, {0}}, {2, {0}}, {3, {0, 1}}, {5, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<AI_Shot> fallbacks;
        for (int i = 0; i < c.count; ++i) fallbacks.push_back(at(0.5f + static_cast<float>(i)));
        std::map<int, int> taken;
        for (int i = 0; i < 600; ++i) {
            const auto choice = chooseOnlineShot({}, fallbacks, random);
            ASSERT_NE(choice.shot, nullptr);
            const int index = static_cast<int>(choice.shot - fallbacks.data());
            ++taken[index];
            // Unlike with pocket shots, the distance is that of the shot taken.
            EXPECT_FLOAT_EQ(choice.aiDist, fallbacks[static_cast<std::size_t>(index)].distance);
        }
        std::vector<int> seen;
        // The map walks its keys in rising order, so the list compares directly with the expected
        // one.
        for (const auto& [index, n] : taken) seen.push_back(index);
        EXPECT_EQ(seen, c.seen);
    }
    const auto none = chooseOnlineShot({}, {}, random);
    EXPECT_EQ(none.shot, nullptr);
    EXPECT_EQ(none.aiDist, 0.0f);
}

class OnlineOpponent : public online_test::OnlineFixture {
  protected:
    quorvel::OnlineSearch& search() {
        return *striker(2).object().getComponent<quorvel::OnlineSearch>();
    }
    // The probes share one holder object, so its active flag stands for all of them.
    bool probesOut() {
        return search().AI_Striker_Holder && search().AI_Striker_Holder->activeSelf();
    }
    bool anyProbeBlocked() {
        for (engine::Object* p : search().AI_Striker_List)
            if (p->getComponent<quorvel::Ai_Controller>()->isBlocked) return true;
        return false;
    }
    void startOnlineMatch(std::uint64_t seed) {
        openHomeWith(2000, {.seed = seed});
        openRooms();
        pickRoom(1);
        ASSERT_TRUE(waitMatch());
    }
};

TEST_F(OnlineOpponent, EverySearchPutsItsProbesAwayUnblockedAndTheWanderNeverReaches126) {
    startOnlineMatch(4);
    EXPECT_EQ(search().AI_Striker_List.size(), 7u);
    for (engine::Object* p : search().AI_Striker_List) EXPECT_EQ(p->tag(), "AI_List2");
    EXPECT_FALSE(probesOut());
    int searches = 0, wanderSteps = 0;
    bool searching = false;
    float lastSlider = 0.0f;
    // A limit in game time: if the searches stop coming, the count at the end fails instead of the
    // loop running on.
    const double until = app().runtime().time().time + 480.0;
    while (searches < 10 && app().runtime().time().time < until && !gm().isMatchOver()) {
        // Player 1's turns are shot away at once so that the opponent's come round.
        if (strikerReady(1)) {
            shoot(1, 0.9f, 0.1f);
            continue;
        }
        stepFrames(1);
        if (search().running()) {
            searching = true;
            ASSERT_TRUE(probesOut());
        } else if (searching) {
            // The search is over: the probes are gone and none is left flagged.
            searching = false;
            // Counted on the frame where running() turns false, so each search counts once.
            ++searches;
            EXPECT_FALSE(probesOut());
            EXPECT_FALSE(anyProbeBlocked());
        }
        const float v = striker(2).strikerBaseMover->sliderValue();
        // Only a changed value during the animation is a wander step; frames that hold the place
        // are passed over.
        if (search().isStrikerAnimating && v != lastSlider) {
            ++wanderSteps;
            EXPECT_GT(std::fabs(v - 1.26f), 1e-3f) << "the wander reached 1.26";
            // Wander places lie at -1.35 + 0.09k with k whole: 0 is k = 15, and 1.26 would be k =
            // 29, the place never reached.
            const float k = (v + 1.35f) / 0.09f;
            EXPECT_NEAR(k, std::round(k), 1e-3f) << v << " is not a wander place";
        }
        lastSlider = v;
    }
    EXPECT_EQ(searches, 10);
    EXPECT_GT(wanderSteps, 0);
}

// The sweep casts only along headings on which a puck lies within reach. On boards of every
// kind (the break, pucks scattered at random, pucks right by the probes and the pockets) it must
// find exactly the shots that casting every heading finds, in the same order, to the bit.
TEST_F(OnlineOpponent, TheSweepFindsTheSameShotsAsCastingEveryHeading) {
    startOnlineMatch(3);
    quorvel::OnlineSearch& s = search();
    quorvel::StrikerController& sc = striker(2);
    // The sweep is called directly here, outside a search, so the probes are brought out by hand
    // and given a frame.
    s.AI_Striker_Holder->setActive(true);
    stepFrames(1);
    auto shotsOf = [&](bool every) {
        quorvel::OnlineSearch::castEveryHeading = every;
        // Emptied before each sweep so that the lists hold only its own shots.
        sc.pocketList.clear();
        sc.nonPocketList.clear();
        const int casts = s.sweep();
        quorvel::OnlineSearch::castEveryHeading = false;
        // The tuple holds copies, so clearing the lists for the next sweep leaves this result
        // whole.
        return std::tuple{casts, sc.pocketList, sc.nonPocketList};
    };
    auto same = [](const std::vector<quorvel::AI_Shot>& a, const std::vector<quorvel::AI_Shot>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::memcmp(&a[i].direction, &b[i].direction, sizeof(glm::vec3)) != 0 ||
                std::memcmp(&a[i].strikerPos, &b[i].strikerPos, sizeof(glm::vec3)) != 0 ||
                std::memcmp(&a[i].distance, &b[i].distance, sizeof(float)) != 0)
                return false;
        return true;
    };
    engine::Random random(11);
    std::size_t pocketShots = 0, otherShots = 0;
    for (int board = 0; board < 8; ++board) {
        SCOPED_TRACE(board);
        // Board 0 is the opening break as the match laid it.
        if (board > 0) {
            clearBoard();
            std::vector<quorvel::CoinController*> pucks = coins();
            // From 4 pucks on board 1 to 16 on board 7, if there are that many.
            const int n = 2 + board * 2;
            for (int i = 0; i < n && i < static_cast<int>(pucks.size()); ++i) {
                glm::vec2 at{random.range(-2.3f, 2.3f), random.range(-2.3f, 2.3f)};
                // Some right beside a probe, some by a pocket's mouth.
                if (i == 0 && board % 2 == 0) {
                    // Boards 2, 4 and 6 put the first puck about 0.53 from the centre of the probe
                    // with the same index.
                    const glm::vec3 p =
                        s.AI_Striker_List[std::size_t(board % 7)]->transform().position();
                    at = {p.x + 0.35f, p.z + 0.4f};
                } else if (i == 1) {
                    at = {2.2f, 2.2f};
                }
                placePuck(*pucks[static_cast<std::size_t>(i)], at);
            }
            stepFrames(1);
        }
        // No frame passes between the two sweeps, so both see the same board.
        const auto [everyCasts, everyPocket, everyOther] = shotsOf(true);
        const auto [casts, pocket, other] = shotsOf(false);
        EXPECT_TRUE(same(pocket, everyPocket))
            << pocket.size() << " against " << everyPocket.size();
        EXPECT_TRUE(same(other, everyOther)) << other.size() << " against " << everyOther.size();
        // Fewer casts on every board proves that headings were really skipped.
        EXPECT_LT(casts, everyCasts);
        pocketShots += everyPocket.size();
        otherShots += everyOther.size();
    }
    // Without these totals, two empty lists on every board would pass as the same.
    EXPECT_GT(pocketShots, 0u);
    EXPECT_GT(otherShots, 0u);
}

TEST_F(OnlineOpponent, WithEveryProbeCoveredItFiresFromWhereItStandsAtHalfPower) {
    startOnlineMatch(2);
    // Either side may have the first turn, so the wait accepts both.
    ASSERT_TRUE(stepUntil([&] { return strikerReady(1) || search().running(); }, 30.0f));
    clearBoard();
    std::vector<quorvel::CoinController*> pucks = coins();
    for (std::size_t i = 0; i < search().AI_Striker_List.size(); ++i) {
        const glm::vec3 p = search().AI_Striker_List[i]->transform().position();
        // A puck on the very centre of each probe; at() throws if there are fewer pucks than
        // probes.
        placePuck(*pucks.at(i), {p.x, p.z});
    }
    // If player 1 holds the turn, a shot that pots nothing hands it over; otherwise the search is
    // already running.
    if (strikerReady(1)) shotWithPots(1, {});
    ASSERT_TRUE(stepUntil([&] { return search().running(); }, 10.0f));
    ASSERT_TRUE(stepUntil([&] { return striker(2).isAiFinalPhase(); }, 5.0f));
    // Covered probes record no shot of either kind, so the power below cannot come from a chosen
    // shot's distance.
    EXPECT_TRUE(striker(2).pocketList.empty());
    EXPECT_TRUE(striker(2).nonPocketList.empty());
    // Half of maxDist: 0.75 × 4 × 2400.
    EXPECT_FLOAT_EQ(striker(2).thrust, 7200.0f);
    EXPECT_FALSE(probesOut());
    EXPECT_FALSE(anyProbeBlocked());
    // The body stays on the control object's place: no glide to a probe.
    stepSeconds(0.5f);
    const glm::vec3 body = strikerBody(2).transform().position();
    const glm::vec3 control = find("StrikerController2")->transform().position();
    EXPECT_NEAR(body.x, control.x, 1e-3f);
}

}  // namespace
