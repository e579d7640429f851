// Seating for two people on one phone, and keeping the board in view on any screen shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/camera_bound.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/shot_replay.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/striker/striker_controller.h"
#include "game/ui/game_info_banner.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::SITTING_TYPE;
using quorvel::TURN;

// What turns when each player shoots.
struct View {
    bool turned;         // the picture is upside down: player 2's baseline at the bottom
    // Moves only for players on opposite sides, where the rows expect -0.9 for player 2 and 0.2
    // for player 1.
    float cameraZ;       // the camera's world z
    float panelAngle;    // the main panel's z Euler angle
    float slider2Angle;  // player 2's slider parent's z Euler angle
};

// One way of sitting: the button that picks it, the type it must set, and the views expected on
// player 2's turn and when player 1 is back.
struct SeatCase {
    const char* name;
    const char* button;
    SITTING_TYPE type;
    // p1Again is separate from the opening view because they can differ. With both players on the
    // same side, slider 2's parent starts at 0 degrees but stays at 180 once player 2 has had a
    // turn.
    View p2, p1Again;
};
// Lets GoogleTest name the seat in a failure instead of dumping the struct's bytes.
void PrintTo(const SeatCase& c, std::ostream* os) {
    *os << c.name;
}

// Angles compared as directions, so 180 and -180 are the same turn.
void expectAngle(float got, float want, const char* what) {
    // std::remainder brings the difference to between -180 and 180: 180 against -180 differs by
    // 360 and gives 0, and 359.995 against 0 gives -0.005, which is within the tolerance.
    const float d = std::remainder(got - want, 360.0f);
    EXPECT_NEAR(d, 0.0f, 0.01f) << what << " is " << got << ", want " << want;
}

class SeatingTest : public game_test::GameFixture, public ::testing::WithParamInterface<SeatCase> {
  protected:
    engine::Transform& cam() { return engine::Camera::main()->transform(); }
    // Compares the whole view at once: which way up the picture is, the camera's place, and the
    // angles of the panel and of slider 2.
    void expectView(const View& v) {
        engine::Camera& c = *engine::Camera::main();
        // Instead of trusting the camera's angles, this projects both baselines and sees which
        // lands lower. Screen y grows downwards, so player 2's baseline having the larger y means
        // that the picture is turned.
        const float y1 = c.worldToScreen({0, 0, -quorvel::board::kBaselineZ}).y;
        const float y2 = c.worldToScreen({0, 0, quorvel::board::kBaselineZ}).y;
        EXPECT_EQ(y2 > y1, v.turned)
            << "player 1's baseline at y " << y1 << ", player 2's at " << y2;
        EXPECT_NEAR(cam().position().z, v.cameraZ, 1e-3f);
        expectAngle(gm().mainPanel->transform().localEulerAngles().z, v.panelAngle, "panel angle");
        expectAngle(gm().slider2Parent->transform().localEulerAngles().z, v.slider2Angle,
                    "slider 2 angle");
    }
};

// Goes through the turns in order: player 1 misses, player 2 pots and stays, player 2 misses,
// player 1 is back. The view is checked at each stop, so both a missing turn and a needless one
// would show.
TEST_P(SeatingTest, TheViewTurnsForEachShooter) {
    const SeatCase& c = GetParam();
    launchLocal(c.button);
    EXPECT_EQ(gm().sitting_type, c.type);
    EXPECT_FALSE(gm().isGamePaused());
    // Either condition alone passes; both together would mean that the seat question is still
    // open.
    EXPECT_FALSE(gm().whichSidePopup->activeSelf() && gm().isGameStarting());
    const std::string start =
        quorvel::crossScene().dataManager()->playerData.playerName + " will start the game";
    EXPECT_TRUE(textVisible(start));
    // Taken right after the launch. Two of the three seatings expect the camera to stay at this
    // height of z for player 1; only the opposite side moves it, to 0.2.
    const float startZ = cam().position().z;
    // Leaves time for the opening view to settle before it is measured.
    stepSeconds(0.4f);
    const View p1{false, c.type == SITTING_TYPE::OPPOSITE_SIDE ? 0.2f : startZ, 0.0f, 0.0f};
    expectView(p1);

    // A shot without pots passes the turn, and with it the view.
    shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(2));
    expectView(c.p2);
    // Player 2's replay button, offered now, sits off the board and clear of their slider.
    stepFrames(2);
    // The button has to be active before its rectangle is worth measuring, hence the ASSERT.
    ASSERT_TRUE(gm().shotReplay->button->activeInHierarchy());
    const engine::PixelRect replay =
        gm().shotReplay->button->getComponent<engine::RectTransform>()->rect();
    // Two opposite corners are enough for the board's rectangle. Which of them is left or upper
    // depends on how the view is turned, so the minimum and the absolute difference below build
    // the box either way round.
    const glm::vec2 a = screenOf({-quorvel::board::kHalf, 0, -quorvel::board::kHalf});
    const glm::vec2 b = screenOf({quorvel::board::kHalf, 0, quorvel::board::kHalf});
    const engine::PixelRect board{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x),
                                  std::fabs(a.y - b.y)};
    // The comparisons are strict, so boxes that merely touch don't overlap: with one from 0 to 10
    // and the other starting at 10, the test 10 < 10 fails.
    auto overlap = [](const engine::PixelRect& p, const engine::PixelRect& q) {
        return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
    };
    EXPECT_FALSE(overlap(replay, board)) << "the replay button lies on the board";
    const engine::PixelRect track = gm().slider2->getComponent<engine::RectTransform>()->rect();
    EXPECT_FALSE(overlap(replay, track)) << "the replay button lies on player 2's slider";
    // Player 2 shoots through the turned view and keeps the turn with a pot: no refit.
    shotWithPots(2, {coinsOfType(CoinController::COIN_BLACK).at(0)});
    // The pot keeps player 2 at the table, so the expected view is the same as before it.
    ASSERT_TRUE(waitStrikerReady(2));
    ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    expectView(c.p2);
    shotWithPots(2, {});
    ASSERT_TRUE(waitStrikerReady(1));
    expectView(c.p1Again);
    // Both of player 2's releases counted as real shots, so their input also works through the
    // turned picture.
    EXPECT_EQ(striker(2).shotsFired(), 2);
}

// Each view reads turned, camera z, panel angle, slider 2 angle. On the same side the picture
// itself turns; on opposite sides the panel turns by 180 degrees and the camera shifts; without
// rotation nothing changes.
INSTANTIATE_TEST_SUITE_P(Seats, SeatingTest,
                         ::testing::Values(SeatCase{"SameSide",
                                                    "SameSideButton",
                                                    SITTING_TYPE::SAME_SIDE,
                                                    {true, 0.0f, 0.0f, 180.0f},
                                                    {false, 0.0f, 0.0f, 180.0f}},
                                           SeatCase{"OppositeSide",
                                                    "OppositeSideButton",
                                                    SITTING_TYPE::OPPOSITE_SIDE,
                                                    {false, -0.9f, 180.0f, 0.0f},
                                                    {false, 0.2f, 0.0f, 0.0f}},
                                           SeatCase{"OppositeNoRotation",
                                                    "OppositeNoRotationButton",
                                                    SITTING_TYPE::OPPOSITE_NO_ROTATION,
                                                    {false, 0.0f, 0.0f, 0.0f},
                                                    {false, 0.0f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

class SeatingOutsideLocalTest : public game_test::GameFixture {};

// The seating is written straight into the manager of a match against the computer. Both types
// that turn something in a local match are tried, so a view that followed the type without looking
// at the mode would be caught.
TEST_F(SeatingOutsideLocalTest, OtherModesNeverTurnTheView) {
    for (SITTING_TYPE type : {SITTING_TYPE::SAME_SIDE, SITTING_TYPE::OPPOSITE_SIDE}) {
        SCOPED_TRACE(static_cast<int>(type));
        launch({.mode = GAME_MODE::CPU});
        gm().sitting_type = type;
        engine::Transform& cam = engine::Camera::main()->transform();
        // Kept from before the shot, so the check is for no change at all and not for particular
        // values.
        const glm::vec3 angles = cam.eulerAngles(), pos = cam.position();
        shotWithPots(1, {});
        ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 2.0f));
        // Time for a turn of the view to show, had one been started by the change of player.
        stepSeconds(0.5f);
        EXPECT_NEAR(glm::distance(cam.eulerAngles(), angles), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(cam.position(), pos), 0.0f, 1e-4f);
        EXPECT_NEAR(gm().mainPanel->transform().localEulerAngles().z, 0.0f, 1e-4f);
        // Ends this match so that the next seating type starts from a fresh one.
        endRun();
    }
}

// Autoplay in a local match: the seat question opens the match, and the bot plays player 1 only
// once it is answered. Nothing moves on the board while the question is open; the bot answers it
// as a player would (same side, a moment after it shows), the start banner names who breaks, and
// then the break is shot.
TEST_F(SeatingOutsideLocalTest, AutoplayAnswersTheSeatQuestionBeforeItShootsTheBreak) {
    launch({.mode = GAME_MODE::LOCAL, .autoplay = true}, {.seed = 7});
    quorvel::StrikerController* s1 = gm().striker(1);
    ASSERT_NE(s1, nullptr);
    std::vector<glm::vec3> start;
    for (CoinController* c : coins()) start.push_back(c->transform().position());
    // Compares each puck with its starting place by index, so it relies on coins() giving the same
    // order every time. One puck off by more than 0.0001 is enough.
    auto moved = [&] {
        const auto now = coins();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (glm::distance(now[i]->transform().position(), start[i]) > 1e-4f) return true;
        return false;
    };
    // Counts the polls that found the question open. The checks inside the predicate run only
    // then, so a count of zero would mean that they had proved nothing.
    int openFrames = 0;
    // The predicate does the checking as well as the waiting, so the popup, the shots and the
    // board are looked at on every poll and not just at the end.
    ASSERT_TRUE(stepUntil(
        [&] {
            if (gm().isGameStarting()) {
                ++openFrames;
                EXPECT_TRUE(gm().whichSidePopup->activeInHierarchy());
                EXPECT_EQ(s1->shotsFired(), 0) << "a shot behind the open question";
                EXPECT_FALSE(moved()) << "the board moved behind the open question";
            }
            return !gm().isGameStarting();
        },
        5.0f))
        << "the seat question was never answered";
    // Bounds the wait from below, while the five seconds above bound it from above.
    EXPECT_GE(openFrames, 50) << "answered at once, not as a player reads it";
    EXPECT_EQ(gm().sitting_type, SITTING_TYPE::SAME_SIDE);
    // Still zero on the poll that finds the question answered: the answer and the break must not
    // fall together.
    EXPECT_EQ(s1->shotsFired(), 0);
    ASSERT_NE(gm().gameInfoBanner, nullptr);
    const std::string banner = gm().gameInfoBanner->msgText->text;
    EXPECT_TRUE(gm().gameInfoBanner->isBannerShown);
    // Only the end of the text is compared, so the test doesn't depend on the player's name.
    EXPECT_NE(banner.find(" will start the game"), std::string::npos) << banner;
    // The bot gets up to 20 seconds to aim; the three seconds after its shot let the striker reach
    // the pucks.
    ASSERT_TRUE(stepUntil([&] { return s1->shotsFired() > 0; }, 20.0f)) << "no break was shot";
    stepSeconds(3.0f);
    EXPECT_TRUE(moved()) << "the break moved the pucks";
}

// A screen in pixels and which side of the box should limit the view on it.
struct ScreenCase {
    const char* name;
    int width, height;
    bool widthBound;  // the board's full width decides the view (a narrow screen)
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraBoundTest : public game_test::GameFixture,
                        public ::testing::WithParamInterface<ScreenCase> {};

// Works out the camera size by itself from the box and the screen, then confirms through
// projection that the board really fits.
TEST_P(CameraBoundTest, TheWholeBoxStaysInView) {
    const ScreenCase& c = GetParam();
    launch({.mode = GAME_MODE::PRACTICE}, {.width = c.width, .height = c.height});
    engine::Camera& cam = *engine::Camera::main();
    auto* bound = cam.object().getComponent<quorvel::CameraBound>();
    ASSERT_NE(bound, nullptr);
    // The expectations below are computed from the case's numbers, so the camera must really have
    // that screen size.
    ASSERT_EQ(cam.screenSize(), glm::ivec2(c.width, c.height));
    const glm::vec3 box = bound->targetBounds.size;
    const float screenRatio = static_cast<float>(c.width) / static_cast<float>(c.height);
    const float boxRatio = box.x / box.y;
    // Guards the table: a row whose widthBound doesn't agree with the two ratios stops here
    // instead of testing the wrong formula.
    ASSERT_EQ(screenRatio < boxRatio, c.widthBound);
    // The orthographic size is half the visible height. For a box 5 wide and 10 tall on a 400 by
    // 1600 screen the ratios are 0.5 and 0.25, so the size is 5 * 2 = 10; the view is then 20 tall
    // and 20 * 0.25 = 5 wide, exactly the box's width.
    const float expected = c.widthBound ? box.y / 2.0f * (boxRatio / screenRatio) : box.y / 2.0f;
    EXPECT_NEAR(cam.orthographicSize, expected, 1e-4f);
    // The board's corners are on screen.
    const float h = quorvel::board::kBoardArtSide / 2.0f;
    for (glm::vec3 corner :
         {glm::vec3(-h, 0, -h), glm::vec3(h, 0, -h), glm::vec3(h, 0, h), glm::vec3(-h, 0, h)}) {
        const glm::vec2 p = cam.worldToScreen(corner);
        // Half a pixel of slack on each edge allows for rounding in the projection.
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, static_cast<float>(c.width) + 0.5f);
        EXPECT_GE(p.y, -0.5f);
        EXPECT_LE(p.y, static_cast<float>(c.height) + 0.5f);
    }
    // The tight side: the box's width spans the screen's width, or its height the screen's height.
    const float visibleWidth = 2.0f * cam.orthographicSize * screenRatio;
    // On a narrow screen the widths must be equal; on others the height is the tight side and the
    // width may have room to spare.
    if (c.widthBound)
        EXPECT_NEAR(visibleWidth, box.x, 1e-3f);
    else
        EXPECT_GE(visibleWidth, box.x - 1e-3f);
}

// The width to height ratios are 0.5625, about 0.386, 0.25 and 1.5, so the box's own ratio has to
// lie above 0.386 and not above 0.5625 for the flags to hold.
INSTANTIATE_TEST_SUITE_P(Screens, CameraBoundTest,
                         ::testing::Values(ScreenCase{"Default", 540, 960, false},
                                           ScreenCase{"Tall", 540, 1400, true},
                                           ScreenCase{"VeryTall", 400, 1600, true},
                                           ScreenCase{"Wide", 1200, 800, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
