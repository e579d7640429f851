// Seeded whole matches of every kind, played through the pointer by a rough player who aims at a
// puck and pulls (now and then holding the pull past the clock), while at random moments a hand
// also presses and pulls on either striker, its own or the other's, shown or not: during shots,
// hand-overs and after the end. Pots are helped along (pucks dropped into pockets after some
// shots) so that every match reaches its end. Watched every frame:
// - no striker fires unless its player holds the turn: their turn, no hand-over pending, the
//   match not over, and player 2 never in a challenge or in practice;
// - once the match is over, its stored result, winner and tallies stay as they were;
// - every puck in play is at its full size.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::GameManager;
using quorvel::LocalStorage;
using quorvel::TURN;

constexpr int kMaxFrames = 60 * 60 * 20;  // twenty minutes of game time
// How long the hands go on after the end: the 2 s to the end screens, and for a failed level the
// revive offer's 6 s countdown too (nobody takes it here), with a margin.
constexpr int kAfterEndFrames = 60 * 10;

struct SoakCase {
    const char* name;
    GAME_MODE mode;
    const char* seat;  // LOCAL only
    bool blackWhite;
    int level;  // CHALLENGE only
    std::uint64_t seed;
};
void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << c.name;
}

// What the end of a match leaves behind.
struct Result {
    bool stored = false;
    quorvel::LastGameInfo info;
    TURN winner = TURN::NONE;
    std::array<int, 4> tallies{};
    std::array<bool, 2> queens{};
    bool operator==(const Result& o) const {
        return stored == o.stored && info.gameMode == o.info.gameMode &&
               info.wonIndex == o.info.wonIndex && info.starsEarned == o.info.starsEarned &&
               info.rewardGot == o.info.rewardGot && info.levelPlayed == o.info.levelPlayed &&
               winner == o.winner && tallies == o.tallies && queens == o.queens;
    }
};

class TurnSoakTest : public game_test::GameFixture, public ::testing::WithParamInterface<SoakCase> {
  protected:
    struct Gesture {
        bool active = false;
        int player = 1;
        glm::vec2 from{0.0f};  // window pixels
        glm::vec2 to{0.0f};
        int moves = 0, totalMoves = 1;
        int hold = 0;  // frames held after the last move
        bool aimed = false;
    };

    std::mt19937 rng_;
    bool solo_ = false;  // only player 1 ever shoots
    int frame_ = 0;
    Gesture g_;
    std::string boardScene_;
    int shotsSeen_[2] = {0, 0};
    bool onResultScreen_ = false;
    int firedBy_ = 0, firedBefore_ = 0;  // the aimed release to look at next frame
    int dropAt_ = -1, dropper_ = 1;
    bool dropStriker_ = false;
    int endFrame_ = -1;
    Result end_;

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }
    int shots(int p) { return striker(p).shotsFired(); }

    Result result() {
        Result r;
        auto& ls = quorvel::crossScene().localStorage();
        r.stored = static_cast<bool>(ls.lastGameInfo);
        if (r.stored) r.info = *ls.lastGameInfo;
        r.winner = gm().winnerIndex();
        r.tallies = {gm().state().tally[0].blacks, gm().state().tally[0].whites,
                     gm().state().tally[1].blacks, gm().state().tally[1].whites};
        r.queens = {gm().state().hasQueen(1), gm().state().hasQueen(2)};
        return r;
    }

    glm::vec3 spot(int player) {
        auto& s = striker(player);
        return s.visualObject->activeInHierarchy() ? s.visualObject->transform().position()
                                                   : s.strikerBasePos;
    }

    std::vector<CoinController*> inPlay() {
        std::vector<CoinController*> out;
        for (CoinController* c : coins())
            if (c->isCoinActive && c->object().activeInHierarchy()) out.push_back(c);
        return out;
    }

    void startGesture(int player, bool aimed) {
        g_ = Gesture{};
        g_.active = true;
        g_.player = player;
        g_.aimed = aimed;
        const glm::vec3 at = spot(player);
        glm::vec3 pull;
        const std::vector<CoinController*> targets = inPlay();
        if (aimed && !targets.empty()) {
            // Straight away from a puck, so that the shot goes at it.
            glm::vec3 d = targets[static_cast<std::size_t>(below(static_cast<int>(targets.size())))]
                              ->transform()
                              .position() -
                          at;
            d.y = 0.0f;
            d = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0, 0, 1);
            pull = -d * uniform(0.2f, 2.2f);
        } else {
            const float a = uniform(0.0f, 6.2832f);
            pull = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * uniform(0.0f, 2.2f);
        }
        g_.from = screenOf(at);
        g_.to = screenOf(at + pull);
        g_.totalMoves = g_.moves = 1 + below(6);
        g_.hold = aimed && !solo_ && chance(0.03f) ? 60 * 31 : below(3);
        app().input().pointerDown(g_.from.x, g_.from.y);
    }

    // The shooter slides the striker somewhere else along the baseline (how a blocked striker
    // is freed).
    void startSlide(int player) {
        engine::Object* o = player == 1 ? gm().slider1 : gm().slider2;
        auto* slider = o->getComponent<engine::Slider>();
        const engine::PixelRect r = o->getComponent<engine::RectTransform>()->rect();
        g_ = Gesture{};
        g_.active = true;
        g_.player = player;
        g_.from = {r.x + r.w * slider->normalizedValue(), r.y + r.h / 2.0f};
        g_.to = {r.x + r.w * uniform(0.05f, 0.95f), r.y + r.h / 2.0f};
        g_.totalMoves = g_.moves = 4;
        app().input().pointerDown(g_.from.x, g_.from.y);
    }

    // At most one pointer event a frame, as a hand gives.
    void hands() {
        if (g_.active) {
            if (g_.moves > 0) {
                const float share = static_cast<float>(g_.totalMoves - g_.moves + 1) /
                                    static_cast<float>(g_.totalMoves);
                const glm::vec2 p = g_.from + (g_.to - g_.from) * share;
                app().input().pointerMove(p.x, p.y);
                --g_.moves;
            } else if (g_.hold > 0) {
                --g_.hold;
            } else {
                const glm::vec2 p = g_.to;
                if (g_.aimed) {
                    firedBy_ = g_.player;
                    firedBefore_ = shots(g_.player);
                }
                app().input().pointerUp(p.x, p.y);
                g_.active = false;
            }
            return;
        }
        const int shooter = gm().currentPlayerTurn() == TURN::PLAYER_2 ? 2 : 1;
        const bool mine =
            endFrame_ < 0 && strikerReady(shooter) && !striker(shooter).isControllerAI;
        if (mine && (striker(shooter).isStrikerBlocked || chance(1.0f / 400.0f)) &&
            chance(1.0f / 20.0f)) {
            startSlide(shooter);
        } else if (mine && chance(1.0f / 40.0f)) {
            startGesture(shooter, true);
        } else if (chance(1.0f / 100.0f)) {
            startGesture(1 + below(2), false);
        }
    }

    // After an aimed shot has fired, a puck or two fall in a little later (now and then the
    // striker with them).
    void helpPots() {
        if (firedBy_ != 0) {
            if (shots(firedBy_) > firedBefore_ && chance(0.75f)) {
                dropAt_ = frame_ + 2 + below(20);
                dropper_ = firedBy_;
                dropStriker_ = chance(0.1f);
            }
            firedBy_ = 0;
        }
        if (frame_ != dropAt_) return;
        dropAt_ = -1;
        std::vector<CoinController*> targets = inPlay();
        const int n = std::min(1 + below(2), static_cast<int>(targets.size()));
        for (int i = 0; i < n; ++i) {
            const int k = below(static_cast<int>(targets.size()));
            dropInPocket(*targets[static_cast<std::size_t>(k)], 1 + below(4));
            targets.erase(targets.begin() + k);
        }
        if (dropStriker_ && !striker(dropper_).isStrikerRested)
            dropStrikerInPocket(dropper_, 1 + below(4));
    }

    // One frame: the hands act, the board steps, then everything is checked.
    void frame() {
        const int before[2] = {shots(1), shots(2)};
        shotsSeen_[0] = before[0];
        shotsSeen_[1] = before[1];
        const TURN turn = gm().currentPlayerTurn();
        const bool handingOver = gm().isInvoking(&GameManager::changePlayerTurnPhase2);
        const bool over = gm().isMatchOver();
        hands();
        helpPots();
        stepFrames(1);
        ++frame_;
        // Two seconds after the end (a failed level: after its revive offer) the way to the result
        // screen takes the board's place.
        if (engine::Runtime::instance().activeScene().name() != boardScene_) {
            onResultScreen_ = true;
            return;
        }
        for (int p : {1, 2}) {
            if (shots(p) == before[p - 1]) continue;
            const bool owns = turn == (p == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2) && !handingOver &&
                              !over && !(solo_ && p == 2);
            if (!owns)
                ADD_FAILURE() << "frame " << frame_ << ": striker " << p
                              << " fired without the turn (player " << static_cast<int>(turn)
                              << "'s turn" << (handingOver ? ", hand-over pending" : "")
                              << (over ? ", match over" : "") << ")";
        }
        for (CoinController* c : coins()) {
            if (!c->isCoinActive) continue;
            const glm::vec3 s = c->transform().localScale();
            if (glm::distance(s, c->coinScale) > 1e-5f) {
                ADD_FAILURE() << "frame " << frame_ << ": " << c->object().name()
                              << " in play at scale " << s.x << " of " << c->coinScale.x;
                c->transform().setLocalScale(c->coinScale);  // each shrink is told once
            }
        }
        if (endFrame_ < 0 && gm().isMatchOver()) {
            endFrame_ = frame_;
            end_ = result();
        } else if (endFrame_ >= 0 && !(result() == end_)) {
            ADD_FAILURE() << "frame " << frame_ << ": the result changed after the end";
            end_ = result();
        }
    }
};

TEST_P(TurnSoakTest, NoShotWithoutTheTurnNoResultAfterTheEndNoShrunkenPuckInPlay) {
    const SoakCase& c = GetParam();
    rng_.seed(static_cast<std::mt19937::result_type>(c.seed));
    solo_ = c.mode == GAME_MODE::CHALLENGE || c.mode == GAME_MODE::PRACTICE;
    if (c.mode == GAME_MODE::LOCAL) {
        launchLocal(c.seat, c.blackWhite, {.seed = c.seed});
    } else {
        launch({.mode = c.mode, .blackWhite = c.blackWhite, .level = c.level}, {.seed = c.seed});
    }
    boardScene_ = engine::Runtime::instance().activeScene().name();
    while (!onResultScreen_ && frame_ < kMaxFrames &&
           (endFrame_ < 0 || frame_ < endFrame_ + kAfterEndFrames)) {
        frame();
        if (HasFailure()) break;
    }
    ASSERT_GE(endFrame_, 0) << "not over after " << frame_ / 60 << " s of game time";
    EXPECT_TRUE(onResultScreen_) << "still on the board " << (frame_ - endFrame_) / 60
                                 << " s after the end";
    // The result screen shows what was stored at the end, unchanged by the hands since.
    const auto& stored = quorvel::crossScene().localStorage().lastGameInfo;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->wonIndex, end_.info.wonIndex);
    EXPECT_EQ(stored->starsEarned, end_.info.starsEarned);
    EXPECT_EQ(stored->levelPlayed, end_.info.levelPlayed);
    std::printf("%s: over after %d s of game time, %d + %d shots\n", c.name, endFrame_ / 60,
                shotsSeen_[0], shotsSeen_[1]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Matches, TurnSoakTest,
    ::testing::Values(
        SoakCase{"LocalSameSideFreeStyle", GAME_MODE::LOCAL, "SameSideButton", false, 1, 11},
        SoakCase{"LocalFaceToFaceBlackWhite", GAME_MODE::LOCAL, "OppositeSideButton", true, 1, 12},
        SoakCase{"LocalNoTurningBlackWhite", GAME_MODE::LOCAL, "OppositeNoRotationButton", true, 1, 13},
        SoakCase{"ComputerFreeStyle", GAME_MODE::CPU, "", false, 1, 14},
        SoakCase{"ComputerBlackWhite", GAME_MODE::CPU, "", true, 1, 15},
        SoakCase{"Practice", GAME_MODE::PRACTICE, "", false, 1, 16},
        SoakCase{"ChallengeLevelOne", GAME_MODE::CHALLENGE, "", false, 1, 17},
        SoakCase{"ChallengeLevelSix", GAME_MODE::CHALLENGE, "", false, 6, 18}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
