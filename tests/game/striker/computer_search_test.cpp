// The computer's shot search on fixed boards. Player 1's striker is given to the search by the
// headless autoplay (the same striker code the computer opponent runs), player 2's by a CPU match.
// In black and white the search casts rays, so a puck placed on the straight line from a scan
// position to a pocket mouth is a pocket shot from exactly that position.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::StrikerController;
using quorvel::TURN;
namespace board = quorvel::board;

constexpr int W = CoinController::COIN_WHITE;
constexpr int B = CoinController::COIN_BLACK;

struct Spot {
    int type;
    glm::vec2 xz;
};

// The points below were worked out from the board's measures: the line from player 1's scan
// position 0.05 through (1.4112, 0.3) runs into pocket 3; from -0.75 through (1.0112, 0.3) too.
constexpr glm::vec2 kFrom005ToPocket3{1.4112f, 0.3000f};   // 2.8222 from the striker
constexpr glm::vec2 kFromM075ToPocket3{1.0112f, 0.3000f};  // 3.0355 from the striker
constexpr glm::vec2 kNoPocketLine{0.2f, -1.0f};            // farthest from -1.35: 1.9434

struct SearchCase {
    const char* name;
    std::vector<Spot> spots;
    bool block;      // a black puck lies on the baseline at 0.05: -0.15, 0.05, 0.25 overlap it
    float slider;    // where the chosen shot is taken
    float distance;  // the chosen shot's distance (0: none chosen)
    float thrust;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class ComputerSearchTest : public game_test::GameFixture,
                           public ::testing::WithParamInterface<SearchCase> {
  protected:
    float sliderValue(int player) {
        return (player == 1 ? gm().slider1 : gm().slider2)->getComponent<engine::Slider>()->value();
    }
    void setBoard(const std::vector<Spot>& spots) {
        clearBoard();
        std::vector<CoinController*> blacks = coinsOfType(B), whites = coinsOfType(W);
        for (const Spot& s : spots) {
            auto& pool = s.type == B ? blacks : whites;
            placePuck(*pool.front(), s.xz);
            pool.erase(pool.begin());
        }
    }
};

TEST_P(ComputerSearchTest, PicksTheShotTheRulesSay) {
    const SearchCase& c = GetParam();
    // The chosen distance is a debug line of the log.
    const engine::LogLevel previous = engine::log::level();
    engine::log::setLevel(engine::LogLevel::Debug);
    struct Restore {
        engine::LogLevel level;
        ~Restore() { engine::log::setLevel(level); }
    } restore{previous};
    launch({.mode = GAME_MODE::CPU, .blackWhite = true, .autoplay = true});
    std::vector<Spot> spots = c.spots;
    if (c.block) spots.push_back({B, {0.05f, -board::kBaselineZ}});
    setBoard(spots);
    engine::log::clearRecent();
    StrikerController& s = striker(1);
    ASSERT_TRUE(stepUntil([&] { return s.isAiFinalPhase(); }, 4.0f)) << "the search never chose";
    if (c.block) {
        EXPECT_TRUE(s.pocketList.empty()) << "the only pocket shot's position is blocked";
        EXPECT_EQ(s.nonPocketList.size(), 11u) << "one fallback for each free position";
        for (const auto& shot : s.nonPocketList) {
            EXPECT_GT(std::abs(shot.sliderPos - 0.05f), 0.3f)
                << "a blocked position recorded a shot";
        }
    }
    EXPECT_NEAR(sliderValue(1), c.slider, 1e-4f);
    EXPECT_NEAR(s.thrust, c.thrust, 1.0f);
    const std::string log = engine::log::recent(50);
    const auto at = log.rfind("DISTANCE : ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stof(log.substr(at + 11)), c.distance, 2e-3f)
        << "the log names the chosen distance";
    // The striker's glide onto the baseline ends with the search: it must land at the shot.
    stepSeconds(0.6f);
    EXPECT_NEAR(strikerBody(1).transform().position().x, c.slider, 1e-4f)
        << "the striker stands at the shot";
    EXPECT_NEAR(striker(1).transform().position().x, c.slider, 1e-4f);
    if (c.distance > 0.0f) {
        // The striker has turned to the chosen puck within half a second.
        const glm::vec3 origin = strikerBody(1).transform().position();
        const glm::vec2 from(origin.x, origin.z);
        glm::vec2 target = c.spots.front().xz;
        for (const Spot& p : c.spots)
            if (std::abs(glm::distance(p.xz, from) - c.distance) <
                std::abs(glm::distance(target, from) - c.distance))
                target = p.xz;
        const glm::vec2 aim = glm::normalize(target - from);
        const glm::vec3 f = strikerBody(1).transform().forward();
        EXPECT_NEAR(f.x, aim.x, 0.02f);
        EXPECT_NEAR(f.z, aim.y, 0.02f);
    }
    // Two seconds after the choice it fires, whatever it overlaps.
    ASSERT_TRUE(stepUntil([&] { return s.shotsFired() == 1; }, 2.5f));
    EXPECT_FALSE(s.isStrikerBlocked);
    EXPECT_FALSE(s.isAiFinalPhase());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ComputerSearchTest,
    ::testing::Values(
        // 2.8222 is beyond 1.5 × maxDist: the power falls back to maxDist, 1.5 × 9600.
        SearchCase{"APuckBetweenAScanPositionAndAPocket",
                   {{W, kFrom005ToPocket3}},
                   false,
                   0.05f,
                   2.8222f,
                   14400.0f},
        SearchCase{"TheFarthestPocketShotWins",
                   {{W, kFrom005ToPocket3}, {W, kFromM075ToPocket3}},
                   false,
                   -0.75f,
                   3.0355f,
                   14400.0f},
        // A farther black puck on a pocket line is not player 1's to play in black and white.
        SearchCase{"OnlyTheShootersColourCounts",
                   {{W, kFrom005ToPocket3}, {B, kFromM075ToPocket3}},
                   false,
                   0.05f,
                   2.8222f,
                   14400.0f},
        SearchCase{"NoPocketShotTakesTheFarthestFallback",
                   {{W, kNoPocketLine}},
                   false,
                   -1.35f,
                   1.9434f,
                   1.9434f * 9600.0f},
        // Only the other colour on the board: no candidate; shoots from the last scan position.
        SearchCase{"NoLegalPuckShootsFromTheLastPositionWithHalfPower",
                   {{B, kFrom005ToPocket3}},
                   false,
                   1.25f,
                   0.0f,
                   0.75f * 9600.0f},
        // Each position's overlap is measured where the scan puts the striker: the three positions
        // over the puck are skipped, taking the pocket shot with them, and the farthest fallback
        // wins.
        SearchCase{"BlockedPositionsAreSkipped",
                   {{W, kFrom005ToPocket3}},
                   true,
                   -1.35f,
                   3.7063f,
                   14400.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class FreeStyleSearchTest : public ComputerSearchTest {};

// In free style the casts are spheres the size of the pieces, so a puck a little off the line
// still runs into the pocket: from 0.25 the struck puck's path passes 0.18 from pocket 3's centre,
// within a puck's radius of its mouth. From -0.15 it would pass as close, but the puck meets the
// right rim first. The farther of the two, 0.05, is taken. Every puck is legal, whatever its
// colour.
TEST_F(FreeStyleSearchTest, SphereCastsFindTheWiderPocketShotsForAnyColour) {
    for (int kind : {B, W}) {
        SCOPED_TRACE(kind);
        launch({.mode = GAME_MODE::CPU, .autoplay = true});
        setBoard({{kind, kFrom005ToPocket3}});
        StrikerController& s = striker(1);
        ASSERT_TRUE(stepUntil([&] { return s.isAiFinalPhase(); }, 4.0f));
        ASSERT_EQ(s.pocketList.size(), 2u);
        EXPECT_NEAR(s.pocketList[0].sliderPos, 0.05f, 1e-4f);
        EXPECT_NEAR(s.pocketList[1].sliderPos, 0.25f, 1e-4f);
        EXPECT_NEAR(s.pocketList[1].distance, 2.7314f, 1e-3f);
        EXPECT_NEAR(sliderValue(1), 0.05f, 1e-4f);
        EXPECT_NEAR(s.thrust, 14400.0f, 1.0f);
        endRun();
    }
}

class ComputerOpponentTest : public ComputerSearchTest {};

TEST_F(ComputerOpponentTest, TheComputerTakesAPocketShotForItsOwnColourAndTheBallGoesIn) {
    launch({.mode = GAME_MODE::CPU, .blackWhite = true});
    ASSERT_TRUE(waitStrikerReady(1));
    shotWithPots(1, {});
    // Before the hand-over: player 1's striker leaves the board and the board is set.
    strikerBody(1).transform().setPosition(striker(1).spawnOuterRef->transform().position());
    // From player 2's scan position 0.05 the line through this point runs into pocket 1.
    setBoard({{B, {-1.3612f, -0.3000f}}, {W, {-1.7612f, -0.3000f}}});
    StrikerController& s = striker(2);
    ASSERT_TRUE(stepUntil([&] { return s.isAiFinalPhase(); }, 4.0f));
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    EXPECT_NEAR(sliderValue(2), 0.05f, 1e-4f);
    stepSeconds(0.6f);
    EXPECT_NEAR(strikerBody(2).transform().position().x, 0.05f, 1e-4f) << "it stands at its shot";
    EXPECT_NEAR(s.aiDist, 1.5f, 1e-4f) << "2.8467 is beyond the limit: the power of maxDist";
    EXPECT_EQ(s.pocketList.size(), 1u);
    EXPECT_EQ(s.nonPocketList.size(), 13u) << "one fallback for each of the other positions";
    const float timeLeft = pm().timeLeft;
    ASSERT_TRUE(stepUntil([&] { return s.shotsFired() == 1; }, 2.5f));
    stepFrames(1);
    EXPECT_FALSE(pm().isTimerPaused) << "the computer's shot does not stop the clock";
    EXPECT_LT(pm().timeLeft, timeLeft);
}

// The choice and the power rule, on candidate lists given directly.
struct ChoiceCase {
    const char* name;
    std::vector<std::pair<float, float>> pocket;     // (slider, distance)
    std::vector<std::pair<float, float>> nonPocket;  // (slider, distance)
    float slider;
    float thrust;
};

class ComputerChoiceTest : public ComputerSearchTest {};

TEST_F(ComputerChoiceTest, ChoosesByDistanceTiesToTheEarlierAndAppliesThePowerRule) {
    const std::vector<ChoiceCase> cases = {
        {"TieGoesToTheLowerSlider", {{-0.55f, 1.8f}, {0.65f, 1.8f}}, {}, -0.55f, 1.8f * 9600.0f},
        {"PocketShotsBeatFartherFallbacks", {{0.25f, 1.0f}}, {{-1.35f, 2.0f}}, 0.25f, 9600.0f},
        {"FallbacksWhenNoPocketShot", {}, {{-1.35f, 1.2f}, {1.05f, 1.7f}}, 1.05f, 1.7f * 9600.0f},
        {"JustInsideTheLimit", {{0.05f, 2.2f}}, {}, 0.05f, 21120.0f},
        {"BeyondTheLimitFallsBackToMaxDist", {{0.05f, 2.3f}}, {}, 0.05f, 14400.0f},
    };
    launch({.mode = GAME_MODE::CPU});
    StrikerController& s = striker(2);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.pocketList.clear();
        s.nonPocketList.clear();
        for (auto [slider, d] : c.pocket)
            s.addToAI_ShotList({0, 0, -1}, d, slider, true, false, glm::vec3(0.0f));
        for (auto [slider, d] : c.nonPocket)
            s.addToAI_ShotList({0, 0, -1}, d, slider, false, false, glm::vec3(0.0f));
        s.isAIWorkingPhase3();
        EXPECT_NEAR(sliderValue(2), c.slider, 1e-5f);
        EXPECT_NEAR(s.thrust, c.thrust, 0.5f);
        s.cancelInvoke(&StrikerController::isAIWorkingPhase4);
        s.enterSearchPhase(quorvel::SearchPhase::Idle);
    }
}

}  // namespace
