// Scoring of whole shots, through the player's hands: two people on one phone (nothing turns, so
// the pointer maths stays simple) or practice. Each shot is a real release along the baseline; the
// pucks a case wants potted are dropped onto pocket mouths during the shot, as if struck there.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/ui/rect_transform.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/striker/striker_controller.h"
#include "game/ui/toast_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::TURN;

// The kinds are plain ints because Shot::pots and TrayCase::kind store ints, and take() hands them
// on to coinsOfType and compares nothing else.
constexpr int B = CoinController::COIN_BLACK;
constexpr int W = CoinController::COIN_WHITE;
constexpr int Q = CoinController::COIN_QUEEN;

// Toast colours by name instead of by value. The case table is built when the tests are
// registered, before a match exists, while the real colours sit on the running match's toast
// controller; colorOf() joins the two once the match is up.
enum class Col { None, Red, Yellow, White, Green };

// One release and what falls in during it. An empty pots list with striker left false is a plain
// miss, which ends the combo and, outside practice, passes the turn.
struct Shot {
    int shooter;
    std::vector<int> pots;  // kinds, dropped in this order
    bool striker = false;   // the striker falls in too
};

// Expected counts after the last shot, summed over the whole case: p1b is player 1's blacks, p2w
// player 2's whites. A white on shot one and two blacks on shot two, all by player 1, give {2, 1,
// 0, 0}.
struct Tally {
    int p1b = 0, p1w = 0, p2b = 0, p2w = 0;
};

// A short match and what the player should see at its end. Rows fill the fields by position, so a
// new field has to be added to every row in the same place. Example: in black and white, player 1
// potting {Q, B} expects returnedHome 1 and tally {0, 0, 1, 0}, since the queen goes home while
// the black is credited to player 2.
struct ScoringCase {
    const char* name;
    bool blackWhite;
    GAME_MODE mode;
    // Must hold at least one shot, since the foul check reads shots.back(). Each shooter has to be
    // the player whom the shots before it left with the turn, or the wait at the top of the loop
    // fails.
    std::vector<Shot> shots;
    // After the last shot:
    std::string toast;  // "" : no toast on screen
    // Read only when toast is not empty; rows without a toast put Col::None here.
    Col color;
    // Goes with a potted striker or a wrong colour. Failing to cover the queen shows a red toast
    // too, but the rows expect no foul cheer for it.
    bool foulCheer;
    // Follows the pots of the last shot alone, not the combo: {B, W} in one clean shot expects a
    // word, while a queen covered by a single puck on the next shot has combo "2" and expects
    // none.
    bool happyWord;
    // Compared as text and also parsed with std::stoi, so it has to be a number even when there is
    // no combo: write "0", not "".
    std::string combo;  // the combo count after scoring
    // Counts only pucks potted by the last shot. In QueenNotCoveredGoesHome the queen was potted a
    // shot earlier, so the expected count is 0 although she does go home.
    int returnedHome;   // pucks of the last shot sent home (queen included)
    Tally tally;
    // 0 together with queenWaiting false means that the queen must be back on the board, which is
    // checked separately. While she waits for cover, she has no owner yet.
    int queenOwner;  // 0 none, 1, 2
    bool queenWaiting;
    TURN next;           // who shoots next
    std::string banner;  // "%1" player 1's name, "%2" player 2's, "" none
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it, the report would show the struct as raw bytes.
void PrintTo(const ScoringCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns the symbols of the table into things of the running match: colours, player names and
// actual pucks. The helpers read the live match, so they can be used only after a launch.
class ScoringTest : public game_test::GameFixture,
                    public ::testing::WithParamInterface<ScoringCase> {
  protected:
    engine::Color colorOf(Col c) {
        auto* t = gm().toastController;
        switch (c) {
            case Col::Red:
                return t->color_red;
            case Col::Yellow:
                return t->color_yellow;
            case Col::White:
                return t->color_white;
            case Col::Green:
                return t->color_green;
            case Col::None:
                break;
        }
        // Reached for Col::None, which has no colour of its own. The test doesn't ask for it,
        // because it looks at colours only when a toast is expected.
        return {};
    }
    // Puts the stored names in place of the placeholders, so that the table doesn't depend on what
    // the players are called. Only the first occurrence of each is replaced: "%1 wins another
    // turn" becomes player 1's name followed by the rest.
    std::string names(std::string s) {
        auto& pd = quorvel::crossScene().dataManager()->playerData;
        for (auto [key, value] : {std::pair{"%1", pd.playerName}, std::pair{"%2", pd.guestName}})
            if (auto at = s.find(key); at != std::string::npos) s.replace(at, 2, value);
        return s;
    }
    // The next unused puck of a kind: pucks are taken from the far end of the list so that the
    // ones a case pots are never the same twice.
    CoinController* take(int kind) {
        // Goes through the list from its front and returns the first puck that is in play and has
        // not been handed out. When the kind has run out, the result is null.
        for (CoinController* c : coinsOfType(kind))
            if (c->isCoinActive && std::find(used_.begin(), used_.end(), c) == used_.end()) {
                // Recorded at once, because a shot's pucks are all picked before the first one
                // drops. With {B, B} the first black is still active when the second is asked for,
                // and without this note both entries would be the same puck.
                used_.push_back(c);
                return c;
            }
        return nullptr;
    }
    // Pucks handed out so far. GoogleTest builds a new fixture for each test, so this starts
    // empty; a test that launches several matches has to clear it between them.
    std::vector<CoinController*> used_;
};

// Plays the shots of the case and then checks in the order in which things pass: first what is
// true in the moment of scoring, then the pucks once they have flown, and last the hand-over. The
// groups can't be swapped, because the steps between them let toasts and flights run out.
TEST_P(ScoringTest, ScoresTheShotAsAPlayerSeesIt) {
    const ScoringCase& c = GetParam();
    if (c.mode == GAME_MODE::PRACTICE) {
        launch({.mode = GAME_MODE::PRACTICE, .blackWhite = c.blackWhite});
    } else {
        launchLocal("OppositeNoRotationButton", c.blackWhite);
    }
    // Refilled for every shot, so after the loop it holds the pucks of the last one, which the
    // checks on returned and credited pucks go through.
    std::vector<CoinController*> lastPots;
    for (std::size_t i = 0; i < c.shots.size(); ++i) {
        const Shot& shot = c.shots[i];
        SCOPED_TRACE("shot " + std::to_string(i + 1));
        // These are ASSERTs because a shot by the wrong player would make every later expectation
        // meaningless. The trace above tells which shot of the case went astray.
        ASSERT_TRUE(waitStrikerReady(shot.shooter, 5.0f))
            << "player " << shot.shooter << " never got the turn";
        ASSERT_EQ(gm().currentPlayerTurn(), shot.shooter == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2);
        // Let earlier toasts and banners run out so that what follows is this shot's.
        stepSeconds(2.1f);
        lastPots.clear();
        // All pucks are chosen before the release, in the order of the table, and that order is
        // kept when they drop.
        for (int kind : shot.pots) lastPots.push_back(take(kind));
        shotWithPots(shot.shooter, lastPots, shot.striker);
    }

    // Scoring has just run.
    if (c.toast.empty()) {
        // No time is stepped between the shot and the checks down to the queen counters: the
        // toast, the cheers and the isResettingCoin flags are short-lived, and a step here could
        // miss them.
        EXPECT_FALSE(toastShown()) << toastText();
    } else {
        EXPECT_TRUE(toastShown());
        EXPECT_TRUE(textVisible(c.toast)) << "toast reads " << toastText();
        // Red, green and blue must match exactly, since both come from the toast controller's own
        // colours; alpha is not compared.
        const engine::Color want = colorOf(c.color), got = toastColor();
        EXPECT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b) << "toast colour";
    }
    EXPECT_EQ(cheerShown("Foul"), c.foulCheer);
    if (c.foulCheer) {
        // It names whose foul it was: the last shot's shooter.
        const int shooter = c.shots.back().shooter;
        EXPECT_EQ(cheerText("Foul"), names(shooter == 1 ? "Foul: %1" : "Foul: %2"));
    }
    EXPECT_EQ(cheerShown("HappyWord"), c.happyWord);
    if (c.happyWord) {
        const std::string w = cheerText("HappyWord");
        // Any word of the set passes, so the test doesn't depend on which one the match picks.
        EXPECT_TRUE(w == "GREAT" || w == "AWESOME" || w == "AMAZING" || w == "WELL DONE" ||
                    w == "SPLENDID" || w == "LUCKY SHOT!!")
            << w;
    }
    EXPECT_EQ(comboCount(), c.combo);
    // Below two, the callout is not checked either way; a count of "1" says nothing here about
    // whether it shows.
    if (std::stoi(c.combo) >= 2) {
        EXPECT_TRUE(cheerShown("Combo"));
        EXPECT_TRUE(textVisible(c.combo)) << "the combo callout shows the count";
    }
    // isResettingCoin is set while a puck is on its way home, so it must be read before time moves
    // on. A white and a black by player 1 in black and white give 1: the white returns, the black
    // is credited to player 2.
    int home = 0;
    for (CoinController* p : lastPots) home += p->isResettingCoin ? 1 : 0;
    EXPECT_EQ(home, c.returnedHome) << "pucks of the shot sent home";
    EXPECT_EQ((gm().state().queen == quorvel::Queen::Waiting), c.queenWaiting);
    // Right after scoring the queen may still be travelling, so either flag will do, but her
    // object must be visible in both cases.
    if (c.queenOwner == 0 && !c.queenWaiting) {
        EXPECT_TRUE(queen().isCoinActive || queen().isResettingCoin)
            << "an unowned queen is back on the board";
        EXPECT_TRUE(queen().object().activeSelf());
    }

    // The panels show the tallies (in black and white only each player's own colour is shown).
    const Tally& t = c.tally;
    // The match's state is compared first and the panel's text after it, so a failure shows
    // whether the scoring or only the display is off. The tally is indexed from 0, so tally[0] is
    // player 1.
    EXPECT_EQ(gm().state().tally[0].blacks, t.p1b);
    EXPECT_EQ(gm().state().tally[0].whites, t.p1w);
    EXPECT_EQ(gm().state().tally[1].blacks, t.p2b);
    EXPECT_EQ(gm().state().tally[1].whites, t.p2w);
    // The counters already read the new numbers here, before the time has been stepped in which
    // the pucks fly to their trays.
    EXPECT_EQ(counterText("P1Black"), std::to_string(t.p1b));
    EXPECT_EQ(counterText("P1White"), std::to_string(t.p1w));
    EXPECT_EQ(counterText("P2Black"), std::to_string(t.p2b));
    EXPECT_EQ(counterText("P2White"), std::to_string(t.p2w));
    // Player 1's whites and player 2's blacks show in both styles, as these are the colours the
    // two own in black and white. The other two counters show only in free style.
    EXPECT_EQ(counterShown("P1White"), true);
    EXPECT_EQ(counterShown("P2Black"), true);
    EXPECT_EQ(counterShown("P1Black"), !c.blackWhite);
    EXPECT_EQ(counterShown("P2White"), !c.blackWhite);
    // hasQueen takes the player's number, 1 or 2, unlike the tally, which is indexed from 0.
    EXPECT_EQ(gm().state().hasQueen(1), c.queenOwner == 1);
    EXPECT_EQ(gm().state().hasQueen(2), c.queenOwner == 2);
    if (c.mode != GAME_MODE::PRACTICE) {
        EXPECT_EQ(counterShown("P1Queen"), c.queenOwner == 1);
        EXPECT_EQ(counterShown("P2Queen"), c.queenOwner == 2);
    }

    // A credited puck flies to its tray and is hidden; a returned one is back in play at home.
    stepSeconds(1.6f);
    // Sorts the last shot's pucks by their flags: resetting or active ones must be visible,
    // credited ones hidden.
    for (CoinController* p : lastPots) {
        if (p->isResettingCoin || p->isCoinActive) {
            EXPECT_TRUE(p->object().activeSelf());
        } else if (p->coinType != Q || !c.queenWaiting) {
            // A queen waiting for cover is neither credited nor sent home, so this check leaves
            // her out.
            EXPECT_FALSE(p->object().activeSelf())
                << p->object().name() << " should have left the board";
        }
    }
    // Gives pucks that were still resetting a further second to come into play. Those active by
    // now must lie on coinPos, their home spot.
    stepSeconds(1.0f);
    for (CoinController* p : lastPots) {
        if (p->isCoinActive) {
            EXPECT_NEAR(glm::distance(p->transform().position(), p->coinPos), 0.0f, 1e-3f);
        }
    }

    // The hand-over: who shoots, and the banner that says so.
    EXPECT_EQ(gm().currentPlayerTurn(), c.next);
    // The banner is read only once the next shooter can play, which is when it has to name them.
    // Practice rows expect player 1 again and no banner.
    ASSERT_TRUE(waitStrikerReady(c.next == TURN::PLAYER_1 ? 1 : 2, 2.0f));
    if (c.banner.empty()) {
        EXPECT_FALSE(bannerShown()) << bannerText();
    } else {
        EXPECT_TRUE(bannerShown());
        EXPECT_EQ(bannerText(), names(c.banner));
    }
}

// For rows in which nobody is credited: misses, fouls that send everything home, and a queen
// without cover.
const Tally none{};
// Short names keep a row of the table readable. Macros ignore the namespace, so both are undefined
// right after the table; otherwise each later L or P token in the file would be replaced.
#define L GAME_MODE::LOCAL
#define P GAME_MODE::PRACTICE

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shots, ScoringTest,
    ::testing::Values(
        // ---- free style ----
        ScoringCase{"CleanPotKeepsTheTurn", false, L, {{1, {W}}}, "", Col::None, false, false, "1", 0,
                    {0, 1, 0, 0}, 0, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"TwoPotsShowAHappyWordAndTheCombo", false, L, {{1, {B, W}}}, "", Col::None, false, true, "2", 0,
                    {1, 1, 0, 0}, 0, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"TheComboCountsOnOverShots", false, L, {{1, {W}}, {1, {B, B}}}, "", Col::None, false, true, "3",
                    0, {2, 1, 0, 0}, 0, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"NoPotPassesTheTurnAndEndsTheCombo", false, L, {{1, {W}}, {1, {}}}, "", Col::None, false, false,
                    "0", 0, {0, 1, 0, 0}, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"PlayerTwoIsCreditedToo", false, L, {{1, {}}, {2, {B}}}, "", Col::None, false, false, "1", 0,
                    {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 wins another turn"},
        ScoringCase{"StrikerFoulSendsThePotsHome", false, L, {{1, {W, B}, true}}, "Striker Potted", Col::Red, true,
                    false, "0", 2, none, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"StrikerFoulWithoutPots", false, L, {{1, {}, true}}, "Striker Potted", Col::Red, true, false,
                    "0", 0, none, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"QueenAloneWaitsForCover", false, L, {{1, {Q}}}, "Queen Potted, Needs Cover", Col::White, false,
                    false, "1", 0, none, 0, true, TURN::PLAYER_1, "%1, cover the queen"},
        ScoringCase{"QueenCoveredOnTheNextShot", false, L, {{1, {Q}}, {1, {W}}}, "Queen Covered", Col::Yellow, false,
                    false, "2", 0, {0, 1, 0, 0}, 1, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"QueenNotCoveredGoesHome", false, L, {{1, {Q}}, {1, {}}}, "Failed to Cover Queen", Col::Red,
                    false, false, "0", 0, none, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"QueenWithAPuckIsCoveredAtOnce", false, L, {{1, {Q, W}}}, "Queen Covered", Col::Yellow, false,
                    true, "2", 0, {0, 1, 0, 0}, 1, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"QueenAndStrikerGoHomeTogether", false, L, {{1, {Q, W}, true}}, "Striker Potted", Col::Red, true,
                    false, "0", 2, none, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"PlayerTwoCoversTheQueen", false, L, {{1, {}}, {2, {Q}}, {2, {B}}}, "Queen Covered", Col::Yellow,
                    false, false, "2", 0, {0, 0, 1, 0}, 2, false, TURN::PLAYER_2, "%2 wins another turn"},
        // ---- black and white (player 1 white, player 2 black) ----
        ScoringCase{"OwnColourKeepsTheTurn", true, L, {{1, {W}}}, "", Col::None, false, false, "1", 0, {0, 1, 0, 0},
                    0, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"WrongColourIsCreditedToItsOwner", true, L, {{1, {B}}}, "Wrong Color Potted", Col::Red, true,
                    false, "0", 0, {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"OwnAndWrongColourTogetherIsAFoul", true, L, {{1, {W, B}}}, "Wrong Color Potted", Col::Red, true,
                    false, "0", 1, {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"PlayerTwoOwnsTheBlacks", true, L, {{1, {}}, {2, {B}}}, "", Col::None, false, false, "1", 0,
                    {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 wins another turn"},
        ScoringCase{"PlayerTwoPottingWhiteFouls", true, L, {{1, {}}, {2, {W}}}, "Wrong Color Potted", Col::Red,
                    true, false, "0", 0, {0, 1, 0, 0}, 0, false, TURN::PLAYER_1, "%1 is playing now"},
        ScoringCase{"QueenWithTheOtherColourGoesHome", true, L, {{1, {Q, B}}}, "Wrong Color Potted", Col::Red, true,
                    false, "0", 1, {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        ScoringCase{"QueenCoveredWithOwnColour", true, L, {{1, {Q}}, {1, {W}}}, "Queen Covered", Col::Yellow, false,
                    false, "2", 0, {0, 1, 0, 0}, 1, false, TURN::PLAYER_1, "%1 wins another turn"},
        ScoringCase{"QueenNotCoveredByTheOtherColour", true, L, {{1, {Q}}, {1, {B}}}, "Wrong Color Potted",
                    Col::Red, true, false, "0", 0, {0, 0, 1, 0}, 0, false, TURN::PLAYER_2, "%2 is playing now"},
        // ---- practice: the turn never passes, the rules still apply ----
        ScoringCase{"PracticeKeepsTheTurnAfterAnEmptyShot", false, P, {{1, {}}}, "", Col::None, false, false, "0", 0,
                    none, 0, false, TURN::PLAYER_1, ""},
        ScoringCase{"PracticeKeepsTheTurnAfterAFoul", false, P, {{1, {W}, true}}, "Striker Potted", Col::Red, true,
                    false, "0", 1, none, 0, false, TURN::PLAYER_1, ""},
        ScoringCase{"PracticeSendsAnUncoveredQueenHome", false, P, {{1, {Q}}, {1, {}}}, "Failed to Cover Queen",
                    Col::Red, false, false, "0", 0, none, 0, false, TURN::PLAYER_1, ""},
        ScoringCase{"PracticeBlackAndWhiteWrongColour", true, P, {{1, {B}}}, "Wrong Color Potted", Col::Red, true,
                    false, "0", 0, {0, 0, 1, 0}, 0, false, TURN::PLAYER_1, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

#undef L
#undef P

// Two toasts in one scoring step: the last text stays, the first one's sound and confetti still
// play.
class ToastStackTest : public game_test::GameFixture {};

TEST_F(ToastStackTest, QueenPottedThenStrikerPottedReadsStrikerPottedWithTheQueensConfetti) {
    launchLocal("OppositeNoRotationButton");
    // Checked to be idle before the shot, so that confetti playing afterwards can only come from
    // this shot.
    auto* confetti = gm().toastController->confettiePlaced;
    ASSERT_NE(confetti, nullptr);
    ASSERT_FALSE(confetti->isPlaying());
    // The queen and the striker fall in the same shot, so one scoring step raises both toasts, the
    // queen's first and the striker's over it.
    shotWithPots(1, {&queen()}, true);
    EXPECT_TRUE(textVisible("Striker Potted"));
    EXPECT_FALSE(textVisible("Queen Potted, Needs Cover"));
    EXPECT_TRUE(confetti->isPlaying()) << "the queen's toast played its confetti";
}

// Where a credited puck flies: in free style to the shooter's tray for its colour, in black and
// white to the tray of the colour's owner, whoever potted it.
struct TrayCase {
    // The tray is the name of a counter, and the same name serves to find its box and its text.
    const char* name;
    bool blackWhite;
    int shooter;
    int kind;
    const char* tray;
};

// Derived from ScoringTest only for take() and used_. Its test is a TEST_F, so there is no
// parameter and GetParam() must not be called in it.
class TrayTest : public ScoringTest {};

TEST_F(TrayTest, ACreditedPuckFliesToItsTrayAndIsHidden) {
    // Run as a loop inside one test, so each case launches its own match and must clean up after
    // itself at the bottom of the loop.
    const TrayCase cases[] = {
        {"FreeStyleBlackToPlayerOne", false, 1, B, "P1Black"},
        {"FreeStyleWhiteToPlayerTwo", false, 2, W, "P2White"},
        {"BlackAndWhiteOwnColour", true, 1, W, "P1White"},
        {"BlackAndWhitePlayerOnesBlackGoesToPlayerTwo", true, 1, B, "P2Black"},
        {"BlackAndWhitePlayerTwosWhiteGoesToPlayerOne", true, 2, W, "P1White"},
    };
    for (const TrayCase& c : cases) {
        SCOPED_TRACE(c.name);
        launchLocal("OppositeNoRotationButton", c.blackWhite);
        // Player 1 breaks, so a case for player 2 first needs an empty shot to pass the turn.
        if (c.shooter == 2) shotWithPots(1, {});
        CoinController* p = take(c.kind);
        shotWithPots(c.shooter, {p});
        stepSeconds(1.6f);
        EXPECT_FALSE(p->object().activeSelf());
        // It comes to rest on the tray the player sees: over the middle of the counter's box.
        auto* rt = counter(c.tray)->getComponent<engine::RectTransform>();
        // The puck lies in the world and the tray belongs to the UI, so the puck's position is
        // projected to pixels before the two are compared. The puck is hidden by now, but its
        // transform still tells where it came to rest.
        const glm::vec2 at = engine::Camera::main()->worldToScreen(p->transform().position());
        const engine::PixelRect box = rt->rect();
        EXPECT_NEAR(at.x, box.x + box.w / 2.0f, 1.0f) << "the puck is not over its tray";
        EXPECT_NEAR(at.y, box.y + box.h / 2.0f, 1.0f) << "the puck is not over its tray";
        EXPECT_EQ(counterText(c.tray), "1");
        // These pointers belong to the match that is about to end. Kept, they could match a puck
        // of the next match by address and make take() skip it.
        used_.clear();
        endRun();
    }
}

}  // namespace
