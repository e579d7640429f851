// The pull as a player feels it, on both strikers that have one: the match's (player 1 of a
// computer match) and the demonstration board's. One table of pulls, the one in striker_pull.h,
// played through pointer events on each: what the ring, the gauge and the aim guide show while the
// finger is down, and what the release does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/slider.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_pull.h"
#include "game/striker/striker_tutorial.h"
#include "tests/game/menus/menus_test_support.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::TURN;

enum class Board { Match, Demo };

struct PullCase {
    const char* name;
    std::vector<float> pulls;  // the finger's distance from the press point, one move a frame
    float thrust;              // what the release fires; 0: nothing
    float ring = 0.0f;         // the power ring's scale then (0: not checked)
};

void PrintTo(const PullCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(Board b, std::ostream* os) {
    *os << (b == Board::Match ? "the match's striker" : "the demonstration board's striker");
}

// The defaults: thrust 9600 × d between 0.3 and 1.5, the full shot 14400; the striker's disc has
// a radius of 0.165.
const PullCase kPulls[] = {
    {"NoFurtherThanMinDistIsNoShot", {0.1f, 0.2f}, 0.0f},
    {"JustPastMinDist", {0.35f}, 3360.0f, 2.3f},
    {"TwoThirdsOfTheBand", {0.5f, 1.1f}, 10560.0f},
    {"TheRingStopsGrowingAtItsLimit", {0.35f, 0.39f, 0.8f}, 7680.0f, 2.46f},
    {"BeyondMaxDistIsAFullShot", {0.6f, 1.2f, 1.8f, 2.4f}, 14400.0f},
    {"AFlickFirstSeenBeyondMaxDistIsAFullShot", {2.2f}, 14400.0f},
    {"BackBesideTheStrikerKeepsThePower", {0.5f, 1.0f, 0.25f}, 9600.0f},
    {"FullThenBackInsideMinDistKeepsFull", {1.7f, 0.2f}, 14400.0f},
    {"BackOntoTheStrikerTakesTheShotBack", {0.5f, 1.0f, 0.1f}, 0.0f},
    {"FullThenOntoTheStrikerTakesTheShotBack", {1.7f, 0.05f}, 0.0f},
    {"OntoTheStrikerAndOutAgain", {1.0f, 0.1f, 0.65f}, 6240.0f},
};

// The parts of a striker a player sees, whichever striker it is.
struct Striker {
    quorvel::StrikerPull* pull = nullptr;
    engine::Object* body = nullptr;
    engine::Object* ring = nullptr;
    engine::Object* glow = nullptr;
    quorvel::PowerGauge* gauge = nullptr;
    quorvel::AimGuide* guide = nullptr;
    engine::Slider* slider = nullptr;
    std::function<int()> shots;
    std::function<float()> thrust;
};

template <typename S>
Striker partsOf(S& s) {
    return {&s.pull,
            s.visualObject,
            s.powerCircleObject,
            s.glowCircleObject,
            s.powerGauge,
            s.aimGuide,
            s.strikerBaseMover ? s.strikerBaseMover->baseMoverSlider : nullptr,
            [&s] { return s.shotsFired(); },
            [&s] { return s.thrust; }};
}

class DebugLog {
  public:
    DebugLog() : previous_(engine::log::level()) { engine::log::setLevel(engine::LogLevel::Debug); }
    ~DebugLog() { engine::log::setLevel(previous_); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

  private:
    engine::LogLevel previous_;
};

class StrikerPullTest : public menus_test::MenusFixture,
                        public ::testing::WithParamInterface<std::tuple<Board, PullCase>> {
  protected:
    Board board() const { return std::get<0>(GetParam()); }

    // The board with its striker ready for a press.
    Striker open() {
        if (board() == Board::Match) {
            launch({.mode = GAME_MODE::CPU});
            EXPECT_TRUE(waitStrikerReady(1));
            return partsOf(striker(1));
        }
        openHome();
        tapOn("AboutButton");
        tapOn("HowToPlayBoardButton");
        EXPECT_TRUE(waitScene("TutorialBoard"));
        stepFrames(3);
        tapOn("TutorialPage3/Bg/SkipButton");
        stepFrames(2);
        return partsOf(*find("StrikerTutorial")->getComponent<quorvel::StrikerTutorial>());
    }
    DebugLog debugLog_;
};

TEST_P(StrikerPullTest, TheGaugeShowsWhatTheReleaseFires) {
    const PullCase& c = std::get<1>(GetParam());
    const Striker s = open();
    ASSERT_NE(s.body, nullptr);
    ASSERT_NE(s.gauge, nullptr);
    ASSERT_NE(s.guide, nullptr);
    const float full = 14400.0f;
    const glm::vec3 home = s.body->transform().position();

    engine::log::clearRecent();
    pointerDown(screenOf(home));
    ASSERT_TRUE(s.pull->held());
    EXPECT_EQ(s.thrust(), 0.0f) << "a press starts with no power";
    glm::vec2 last{};
    for (float d : c.pulls) {
        last = screenOf(home - glm::vec3(0.0f, 0.0f, d));
        pointerMove(last);
    }

    // While the finger is down: the ring, the gauge and the guide show the power a release fires,
    // or the striker glows, ready, when it would fire nothing.
    const bool fires = c.thrust > 0.0f;
    EXPECT_NEAR(s.thrust(), c.thrust, std::max(1.0f, c.thrust * 1e-3f));
    EXPECT_EQ(s.ring->activeSelf(), fires);
    EXPECT_EQ(s.glow->activeSelf(), !fires);
    EXPECT_EQ(s.gauge->object().activeInHierarchy(), fires);
    EXPECT_EQ(s.guide->object().activeInHierarchy(), fires);
    if (fires) {
        const float share = c.thrust / full;
        EXPECT_NEAR(s.gauge->power(), share, 1e-3f);
        EXPECT_EQ(s.gauge->litSegments(), static_cast<int>(share * 10.0f + 1e-3f));
        EXPECT_GE(s.gauge->litSegments(), 2) << "the weakest shot lights a fifth of the gauge";
        EXPECT_NEAR(s.guide->reach(),
                    s.guide->start + s.guide->minLength + s.guide->headLength +
                        (s.guide->maxLength - s.guide->minLength) * share,
                    1e-3f);
        const float ring = s.ring->transform().localScale().x;
        EXPECT_LT(ring, s.pull->maxScaleFactor) << "the ring never reaches its limit";
        if (c.ring > 0.0f) {
            EXPECT_NEAR(ring, c.ring, 1e-3f);
        }
    }
    const float shownPower = fires ? s.gauge->power() : 0.0f;

    pointerUp(last);
    EXPECT_FALSE(s.pull->held());
    if (!fires) {
        EXPECT_EQ(s.shots(), 0);
        EXPECT_NE(engine::log::recent(50).find("Not Enough Thrust"), std::string::npos);
        stepSeconds(1.0f);
        EXPECT_LT(glm::distance(s.body->transform().position(), home), 1e-4f)
            << "the striker stays where it was";
        EXPECT_TRUE(s.glow->activeSelf()) << "and waits, ready";
        ASSERT_NE(s.slider, nullptr);
        EXPECT_TRUE(s.slider->interactable) << "the slider is given back";
        if (board() == Board::Match) {
            EXPECT_TRUE(strikerReady(1));
            EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1) << "no turn is used";
            EXPECT_FALSE(pm().isTimerPaused) << "and the clock runs on";
        }
        return;
    }
    EXPECT_EQ(s.shots(), 1);
    EXPECT_NE(engine::log::recent(50).find("Thrust Value :"), std::string::npos);
    if (board() == Board::Match) {
        EXPECT_TRUE(pm().isTimerPaused) << "a player's release stops the clock";
        EXPECT_FALSE(striker(1).isStrikerRested);
    }
    // The force acts for one physics step: Δv = thrust × step / mass, straight up the board, and
    // it is the power the gauge showed.
    stepFrames(1);
    const glm::vec3 v = s.body->getComponent<engine::Rigidbody>()->velocity();
    const float expected = shownPower * full * (1.0f / 240.0f) / 2.4f;
    EXPECT_GT(v.z, 0.0f);
    EXPECT_NEAR(glm::length(v), expected, expected * 0.15f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f * expected);
}

INSTANTIATE_TEST_SUITE_P(Pulls, StrikerPullTest,
                         ::testing::Combine(::testing::Values(Board::Match, Board::Demo),
                                            ::testing::ValuesIn(kPulls)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Board::Match ? "Match_"
                                                                                        : "Demo_") +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
