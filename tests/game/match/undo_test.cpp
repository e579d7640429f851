// Undo through the board's undo button: nothing to take back before the first hand-over; after a
// shot, the whole position before it comes back (pucks, tallies, queen, combo) and its shooter
// takes it again, with the view, panel and sliders of a hand-over to that shooter; against the
// computer, the player's shot goes back together with the computer's reply.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::SITTING_TYPE;
using quorvel::TURN;

std::string nameOf(TURN t) {
    const auto& pd = quorvel::crossScene().dataManager()->playerData;
    return t == TURN::PLAYER_1 ? pd.playerName : pd.guestName;
}

class UndoTest : public game_test::GameFixture {
  protected:
    std::vector<glm::vec3> positions() {
        std::vector<glm::vec3> out;
        for (CoinController* c : coins()) out.push_back(c->transform().position());
        return out;
    }
    void tapUndo() { tap(*gm().undoButton); }
};

TEST_F(UndoTest, BeforeTheFirstHandOverNothingHappens) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(gm().undoButton->activeInHierarchy()) << "a CPU match offers undo";
    const auto before = positions();
    tapUndo();
    stepFrames(1);
    EXPECT_TRUE(gm().undoSnapshots().empty());
    EXPECT_EQ(positions(), before);
    // The first turn still comes once, at 1.5 s.
    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_EQ(gm().undoSnapshots().size(), 1u);
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
}

TEST_F(UndoTest, AfterAShotThePucksReturnAndItsShooterShootsAgain) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(gm().undoButton->activeInHierarchy());
    ASSERT_TRUE(waitStrikerReady(1));
    const auto before = positions();
    // Player 1's shot pots nothing and knocks one puck across the board: the turn passes.
    CoinController& moved = *coinsOfType(CoinController::COIN_BLACK).at(2);
    const glm::vec3 from = moved.transform().position();
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    moved.transform().setPosition({1.8f, from.y, 1.8f});
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    tapUndo();
    stepSeconds(1.5f);
    EXPECT_NEAR(glm::distance(moved.transform().position(), from), 0.0f, 1e-3f)
        << "the moved puck is back";
    const auto after = positions();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(glm::distance(after[i], before[i]), 0.0f, 1e-3f) << coins()[i]->object().name();
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1)
        << "the undone shot's shooter takes it again";
    EXPECT_TRUE(waitStrikerReady(1, 2.5f));
    EXPECT_TRUE(moved.isCoinActive);
    // Player 2's striker, which was waiting, takes no touches now.
    const glm::vec2 p = screenOf(strikerBody(2).transform().position());
    pointerDown(p);
    EXPECT_FALSE(striker(2).isMouseDown());
    pointerUp(p);
    EXPECT_EQ(striker(2).shotsFired(), 0);
    // And the undone shot can be played again.
    shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(2));
}

TEST_F(UndoTest, UndoIsRefusedDuringAShot) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(waitStrikerReady(1));
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    const std::size_t snapshots = gm().undoSnapshots().size();
    tapUndo();
    EXPECT_EQ(gm().undoSnapshots().size(), snapshots);
    ASSERT_TRUE(waitShotOver(1));
    tapUndo();  // between the end of the shot and the hand-over
    EXPECT_EQ(gm().undoSnapshots().size(), snapshots);
}

TEST_F(UndoTest, ASecondUndoFindsThePuckTheFirstBroughtBack) {
    launchLocal("OppositeNoRotationButton");
    CoinController& w = *coinsOfType(CoinController::COIN_WHITE).at(0);
    const glm::vec3 home = w.transform().position();
    shotWithPots(1, {&w});
    ASSERT_TRUE(waitStrikerReady(1));
    tapUndo();  // takes the pot back; the next turn is given while the puck is still flying home
    ASSERT_TRUE(waitStrikerReady(1, 3.0f));
    ASSERT_TRUE(stepUntil([&] { return w.isCoinActive; }, 3.0f));
    // Player 1 now knocks that puck away without potting anything, and takes that shot back.
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    w.transform().setPosition({1.8f, home.y, 1.8f});
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    tapUndo();
    ASSERT_TRUE(stepUntil([&] { return w.isCoinActive && !w.isUndoing; }, 4.0f))
        << "the puck never came back";
    EXPECT_NEAR(glm::distance(w.transform().position(), home), 0.0f, 1e-3f);
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
}

TEST_F(UndoTest, ChallengeLevelsOfferNoUndo) {
    launch({.mode = GAME_MODE::CHALLENGE, .level = 1});
    stepFrames(1);
    EXPECT_FALSE(gm().undoButton->activeInHierarchy());
}

// ---- the whole position comes back ----

// What a player sees of the score: the tray counters, the queen marks and the combo.
struct Tallies {
    std::string p1b, p1w, p2b, p2w;
    bool p1Queen, p2Queen;
    std::string combo;
    bool operator==(const Tallies&) const = default;
};
void PrintTo(const Tallies& t, std::ostream* os) {
    *os << "P1 " << t.p1b << "b " << t.p1w << "w" << (t.p1Queen ? " Q" : "") << ", P2 " << t.p2b
        << "b " << t.p2w << "w" << (t.p2Queen ? " Q" : "") << ", combo " << t.combo;
}

struct PotCase {
    const char* name;
    int shooter;
    // Pucks the undone shot pots, by kind (index into that kind's list in coinList order).
    std::vector<std::pair<int, int>> pots;
    bool blackWhite;
};
void PrintTo(const PotCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoRestoresTest : public UndoTest, public ::testing::WithParamInterface<PotCase> {
  protected:
    Tallies tallies() {
        return {counterText("P1Black"),
                counterText("P1White"),
                counterText("P2Black"),
                counterText("P2White"),
                counterShown("P1Queen"),
                counterShown("P2Queen"),
                comboCount()};
    }
    int onBoard() {
        int n = 0;
        for (CoinController* c : coins())
            if (c->object().activeInHierarchy() && c->isCoinActive) ++n;
        return n;
    }
};

TEST_P(UndoRestoresTest, APottingShotIsTakenBackWithItsCredits) {
    const PotCase& c = GetParam();
    launchLocal("OppositeNoRotationButton", c.blackWhite);
    if (c.shooter == 2) shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(c.shooter));
    const auto before = positions();
    const Tallies shown = tallies();
    ASSERT_EQ(onBoard(), 19);
    std::vector<CoinController*> pots;
    for (auto [kind, i] : c.pots)
        pots.push_back(kind == CoinController::COIN_QUEEN ? &queen() : coinsOfType(kind).at(i));
    shotWithPots(c.shooter, pots);
    stepSeconds(1.8f);  // the credits have landed
    ASSERT_NE(tallies(), shown) << "the shot changed nothing a player sees";
    const TURN shooter = c.shooter == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2;
    ASSERT_TRUE(waitStrikerReady(gm().currentPlayerTurn() == shooter ? c.shooter : 3 - c.shooter));

    // The banner takes no new text while it shows one: let the hand-over's go first.
    ASSERT_TRUE(stepUntil([&] { return !bannerShown(); }, 5.0f));
    tapUndo();
    // Given as a hand-over: the banner names the shooter; nobody "wins another turn".
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(bannerText(), nameOf(shooter) + " is playing now");
    ASSERT_TRUE(stepUntil([&] { return onBoard() == 19; }, 4.0f))
        << "the potted pucks never came back";
    EXPECT_EQ(tallies(), shown) << "a puck back on the board is credited to nobody";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(glm::distance(positions()[i], before[i]), 0.0f, 1e-3f)
            << coins()[i]->object().name();
    EXPECT_FALSE((gm().state().queen == quorvel::Queen::Waiting)) << "no queen waits for cover";
    EXPECT_EQ(gm().currentPlayerTurn(), shooter);
    ASSERT_TRUE(waitStrikerReady(c.shooter, 3.0f));
    // The striker glided in onto its own baseline.
    const glm::vec3 at = strikerBody(c.shooter).transform().position();
    EXPECT_NEAR(at.z, striker(c.shooter).strikerBasePos.z, 1e-3f)
        << "the striker is not on its baseline";
    EXPECT_NEAR(at.y, striker(c.shooter).strikerBasePos.y, 1e-3f)
        << "the striker is not on the board";
    // Its slider moves it.
    dragSlider(c.shooter, 0.5f);
    stepFrames(2);
    EXPECT_NEAR(strikerBody(c.shooter).transform().position().x, 0.5f, 0.05f);

    // The same shot again scores as it did the first time: one credit each, not two.
    shotWithPots(c.shooter, pots);
    stepSeconds(1.8f);
    const Tallies again = tallies();
    ASSERT_TRUE(waitStrikerReady(gm().currentPlayerTurn() == shooter ? c.shooter : 3 - c.shooter));
    tapUndo();
    ASSERT_TRUE(stepUntil([&] { return onBoard() == 19; }, 4.0f));
    EXPECT_EQ(tallies(), shown);
    shotWithPots(c.shooter, pots);
    stepSeconds(1.8f);
    EXPECT_EQ(tallies(), again);
}

INSTANTIATE_TEST_SUITE_P(
    Pots, UndoRestoresTest,
    ::testing::Values(PotCase{"Player1White", 1, {{CoinController::COIN_WHITE, 0}}, false},
                      PotCase{"Player2TwoBlacks",
                              2,
                              {{CoinController::COIN_BLACK, 0}, {CoinController::COIN_BLACK, 3}},
                              false},
                      PotCase{
                          "QueenAloneWaitsForCover", 1, {{CoinController::COIN_QUEEN, 0}}, false},
                      PotCase{"QueenCovered",
                              2,
                              {{CoinController::COIN_QUEEN, 0}, {CoinController::COIN_WHITE, 1}},
                              false},
                      PotCase{"WrongColourFoul", 1, {{CoinController::COIN_BLACK, 2}}, true},
                      PotCase{"OwnColourBlackWhite", 2, {{CoinController::COIN_BLACK, 4}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the view after an undo ----

// Everything seating turns, as it stands once a turn has been given and the glides are over.
struct ViewState {
    glm::quat camera;
    glm::vec3 cameraPos;
    float panel, slider1Parent, slider2Parent;
    bool slider1, slider2;
    bool p2BaselineAtBottom;
};

class UndoViewTest : public UndoTest, public ::testing::WithParamInterface<const char*> {
  protected:
    ViewState view() {
        engine::Camera& c = *engine::Camera::main();
        const float y1 = c.worldToScreen({0, 0, -quorvel::board::kBaselineZ}).y;
        const float y2 = c.worldToScreen({0, 0, quorvel::board::kBaselineZ}).y;
        return {c.transform().rotation(),
                c.transform().position(),
                gm().mainPanel->transform().localEulerAngles().z,
                gm().slider1Parent->transform().localEulerAngles().z,
                gm().slider2Parent->transform().localEulerAngles().z,
                gm().slider1->activeInHierarchy(),
                gm().slider2->activeInHierarchy(),
                y2 > y1};
    }
    // Waits for the shooter and for the camera's glide.
    ViewState settledView(int player) {
        EXPECT_TRUE(waitStrikerReady(player, 4.0f));
        stepSeconds(0.4f);
        return view();
    }
    static void expectSame(const ViewState& got, const ViewState& want) {
        auto angle = [](float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); };
        EXPECT_NEAR(std::abs(glm::dot(got.camera, want.camera)), 1.0f, 1e-4f)
            << "camera orientation";
        EXPECT_NEAR(glm::distance(got.cameraPos, want.cameraPos), 0.0f, 1e-3f) << "camera position";
        EXPECT_LT(angle(got.panel, want.panel), 0.01f)
            << "panel " << got.panel << " want " << want.panel;
        // A hidden slider's turn is whatever its player's last turn left.
        if (want.slider1) {
            EXPECT_LT(angle(got.slider1Parent, want.slider1Parent), 0.01f) << "slider 1 turn";
        }
        if (want.slider2) {
            EXPECT_LT(angle(got.slider2Parent, want.slider2Parent), 0.01f) << "slider 2 turn";
        }
        EXPECT_EQ(got.slider1, want.slider1) << "slider 1 shown";
        EXPECT_EQ(got.slider2, want.slider2) << "slider 2 shown";
        EXPECT_EQ(got.p2BaselineAtBottom, want.p2BaselineAtBottom) << "the picture's way up";
    }
};

TEST_P(UndoViewTest, AfterAnUndoTheViewIsThatOfAHandOverToTheShooter) {
    launchLocal(GetParam());
    const ViewState p1 = settledView(1);
    shotWithPots(1, {});
    const ViewState p2 = settledView(2);
    {
        SCOPED_TRACE("player 2 waiting, undo gives player 1 their shot again");
        tapUndo();
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
        expectSame(settledView(1), p1);
    }
    shotWithPots(1, {});
    expectSame(settledView(2), p2);
    shotWithPots(2, {});
    expectSame(settledView(1), p1);
    {
        SCOPED_TRACE("player 1 waiting, undo gives player 2 their shot again");
        tapUndo();
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
        expectSame(settledView(2), p2);
    }
    {
        SCOPED_TRACE("player 2's extra turn taken back: the turned view stays theirs");
        shotWithPots(2, {coinsOfType(CoinController::COIN_BLACK).at(0)});
        ASSERT_TRUE(waitStrikerReady(2));
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
        tapUndo();
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
        expectSame(settledView(2), p2);
        // And the next turn after that is the right way up for player 1.
        shotWithPots(2, {});
        expectSame(settledView(1), p1);
    }
    {
        SCOPED_TRACE("player 1's extra turn taken back");
        shotWithPots(1, {coinsOfType(CoinController::COIN_WHITE).at(0)});
        ASSERT_TRUE(waitStrikerReady(1));
        tapUndo();
        expectSame(settledView(1), p1);
        shotWithPots(1, {});
        expectSame(settledView(2), p2);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, UndoViewTest,
                         ::testing::Values("SameSideButton", "OppositeSideButton",
                                           "OppositeNoRotationButton"),
                         [](const auto& info) { return std::string(info.param); });

// ---- against the computer ----

TEST_F(UndoTest, AgainstTheComputerThePlayersShotGoesBackWithTheReply) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(waitStrikerReady(1));
    const auto before = positions();
    // Player 1 knocks a puck across the board without potting; the computer replies.
    CoinController& moved = *coinsOfType(CoinController::COIN_WHITE).at(3);
    const glm::vec3 from = moved.transform().position();
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    moved.transform().setPosition({-1.8f, from.y, 1.8f});
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(stepUntil([&] { return striker(2).shotsFired() >= 1; }, 10.0f))
        << "the computer never shot";
    ASSERT_TRUE(waitStrikerReady(1, 40.0f));
    const int replies = striker(2).shotsFired();

    tapUndo();
    ASSERT_TRUE(stepUntil([&] { return !moved.isUndoing && moved.isCoinActive; }, 4.0f));
    const auto after = positions();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(glm::distance(after[i], before[i]), 0.0f, 1e-3f) << coins()[i]->object().name();
    EXPECT_EQ(gm().state().tally[0].blacks + gm().state().tally[0].whites +
                  gm().state().tally[1].blacks + gm().state().tally[1].whites,
              0);
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
    ASSERT_TRUE(waitStrikerReady(1, 3.0f)) << "the player's shot is theirs again";
    // The computer does not play its reply again while the player waits.
    stepSeconds(3.0f);
    EXPECT_EQ(striker(2).shotsFired(), replies);
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
    EXPECT_TRUE(strikerReady(1));
}

TEST_F(UndoTest, AgainstTheComputerAnExtraTurnGoesBackAlone) {
    launch({.mode = GAME_MODE::CPU});
    shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(1, 40.0f));
    ASSERT_GE(striker(2).shotsFired(), 1);
    const auto before = positions();
    const int p1 = gm().state().tally[0].whites,
              p2 = gm().state().tally[1].blacks + gm().state().tally[1].whites;
    const int replies = striker(2).shotsFired();
    CoinController* left = nullptr;
    for (CoinController* c : coinsOfType(CoinController::COIN_WHITE))
        if (c->isCoinActive) left = c;
    ASSERT_NE(left, nullptr);
    CoinController& w = *left;
    shotWithPots(1, {&w});  // a pot: player 1 shoots again, the computer has not replied
    ASSERT_TRUE(waitStrikerReady(1));
    tapUndo();
    ASSERT_TRUE(stepUntil([&] { return w.isCoinActive && !w.isUndoing; }, 4.0f));
    EXPECT_EQ(gm().state().tally[0].whites, p1);
    EXPECT_EQ(gm().state().tally[1].blacks + gm().state().tally[1].whites, p2);
    const auto after = positions();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(glm::distance(after[i], before[i]), 0.0f, 1e-3f) << coins()[i]->object().name();
    EXPECT_TRUE(waitStrikerReady(1, 3.0f));
    EXPECT_EQ(striker(2).shotsFired(), replies);
}

}  // namespace
