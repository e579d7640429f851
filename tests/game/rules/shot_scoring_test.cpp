// The rules of one shot, case by case, without a board: what each potted piece becomes, who shoots
// next, the queen and the messages. The board tests (scoring_test.cpp) play the same rules through
// real shots; this table holds the combinations that are slow to set up there.
#include "game/rules/shot_scoring.h"

#include <gtest/gtest.h>

#include "game/board/coin_controller.h"

namespace {
using quorvel::PuckFate;
using quorvel::ShotFacts;
using quorvel::ShotFoul;
using quorvel::TOAST_TYPE;

// One-letter names keep the rows below short. The list of pots and the shooter's colour use the
// same codes.
constexpr int B = quorvel::CoinController::COIN_BLACK;
constexpr int W = quorvel::CoinController::COIN_WHITE;
constexpr int Q = quorvel::CoinController::COIN_QUEEN;

// Rows fill this struct by position, so a new or moved field shifts the meaning of the values
// after it in each row. Four plain bools in a row would still compile when swapped.
struct Case {
    const char* name;
    ShotFacts facts;
    std::vector<PuckFate> fates;
    bool sameTurn;
    ShotFoul foul;
    // queenReturned speaks of a queen that was already waiting before the shot. One potted
    // together with the striker gets the fate BackHome, yet the flag stays false. happyWord needs
    // two pieces kept in one shot: the queen plus her cover counts, a lone cover for a waiting
    // queen does not.
    bool queenWaiting, queenWon, queenReturned, happyWord;
    std::vector<std::string> toasts;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the row.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The shooter's colour is fixed to white here because it must not matter in this mode: free({B})
// still expects ToShooter.
ShotFacts free(std::vector<int> pots, bool striker = false, bool waiting = false) {
    return {std::move(pots), striker, true, W, waiting};
}
// With the third fact false the colour decides: bw({B}, W) expects ToOpponent, where free({B})
// keeps the puck and the turn.
ShotFacts bw(std::vector<int> pots, int shooter, bool striker = false, bool waiting = false) {
    return {std::move(pots), striker, false, shooter, waiting};
}

using F = PuckFate;
// Fates match the pots index by index. In bw({W, B}, W) the white puck is fate 0 and goes home,
// since the foul costs the shooter his own pot, while the black puck is fate 1 and still goes to
// the opponent. The four bools follow the struct's order: waiting, won, returned, happy word.
const Case kCases[] = {
    {"NothingPottedPassesTheTurn",
     free({}),
     {},
     false,
     ShotFoul::None,
     false,
     false,
     false,
     false,
     {}},
    {"OnePuckKeepsTheTurn",
     free({B}),
     {F::ToShooter},
     true,
     ShotFoul::None,
     false,
     false,
     false,
     false,
     {}},
    {"TwoPucksCheer",
     free({B, W}),
     {F::ToShooter, F::ToShooter},
     true,
     ShotFoul::None,
     false,
     false,
     false,
     true,
     {}},
    {"StrikerPottedSendsEverythingHome",
     free({B, W}, true),
     {F::BackHome, F::BackHome},
     false,
     ShotFoul::StrikerPotted,
     false,
     false,
     false,
     false,
     {"Striker Potted"}},
    {"QueenAloneWaitsForCover",
     free({Q}),
     {F::QueenWaits},
     true,
     ShotFoul::None,
     true,
     false,
     false,
     false,
     {"Queen Potted, Needs Cover"}},
    {"QueenAndCoverInOneShot",
     free({Q, W}),
     {F::QueenCovered, F::ToShooter},
     true,
     ShotFoul::None,
     false,
     true,
     false,
     true,
     {"Queen Potted, Needs Cover", "Queen Covered"}},
    {"WaitingQueenCovered",
     free({W}, false, true),
     {F::ToShooter},
     true,
     ShotFoul::None,
     false,
     true,
     false,
     false,
     {"Queen Covered"}},
    {"WaitingQueenNotCovered",
     free({}, false, true),
     {},
     false,
     ShotFoul::None,
     false,
     false,
     true,
     false,
     {"Failed to Cover Queen"}},
    // The cover is announced before the foul takes it back; the foul's toast is the one left on
    // screen.
    {"WaitingQueenLostToStrikerFoul",
     free({B}, true, true),
     {F::BackHome},
     false,
     ShotFoul::StrikerPotted,
     false,
     false,
     true,
     false,
     {"Queen Covered", "Striker Potted"}},
    {"QueenWithStrikerGoesHome",
     free({Q}, true),
     {F::BackHome},
     false,
     ShotFoul::StrikerPotted,
     false,
     false,
     false,
     false,
     {"Queen Potted, Needs Cover", "Striker Potted"}},
    {"OwnColourKeepsTheTurn",
     bw({W}, W),
     {F::ToShooter},
     true,
     ShotFoul::None,
     false,
     false,
     false,
     false,
     {}},
    {"WrongColourGoesToTheOpponent",
     bw({B}, W),
     {F::ToOpponent},
     false,
     ShotFoul::WrongColour,
     false,
     false,
     false,
     false,
     {"Wrong Color Potted"}},
    {"MixedColoursOwnGoesHome",
     bw({W, B}, W),
     {F::BackHome, F::ToOpponent},
     false,
     ShotFoul::WrongColour,
     false,
     false,
     false,
     false,
     {"Wrong Color Potted"}},
    {"BlackShooterOwnsBlacks",
     bw({B, B}, B),
     {F::ToShooter, F::ToShooter},
     true,
     ShotFoul::None,
     false,
     false,
     false,
     true,
     {}},
    {"WaitingQueenLostToWrongColour",
     bw({W, B}, W, false, true),
     {F::BackHome, F::ToOpponent},
     false,
     ShotFoul::WrongColour,
     false,
     false,
     true,
     false,
     {"Queen Covered", "Wrong Color Potted"}},
    {"QueenWithWrongColourGoesHome",
     bw({Q, B}, W),
     {F::BackHome, F::ToOpponent},
     false,
     ShotFoul::WrongColour,
     false,
     false,
     false,
     false,
     {"Queen Potted, Needs Cover", "Queen Covered", "Wrong Color Potted"}},
    {"StrikerFoulInBlackAndWhiteGivesNothingAway",
     bw({B}, W, true),
     {F::BackHome},
     false,
     ShotFoul::StrikerPotted,
     false,
     false,
     false,
     false,
     {"Striker Potted"}},
};

class ShotScoring : public ::testing::TestWithParam<Case> {};

// Each row runs as a test of its own, and the checks are EXPECTs, so one wrong field does not hide
// the others.
TEST_P(ShotScoring, Outcome) {
    const Case& c = GetParam();
    const auto out = quorvel::scoreShot(c.facts);
    // Comparing whole vectors also fails on a missing or extra fate, not just on a wrong one.
    EXPECT_EQ(out.fates, c.fates);
    EXPECT_EQ(out.sameTurn, c.sameTurn);
    EXPECT_EQ(out.foul, c.foul);
    EXPECT_EQ(out.queenWaiting, c.queenWaiting);
    EXPECT_EQ(out.queenWon, c.queenWon);
    EXPECT_EQ(out.queenReturned, c.queenReturned);
    EXPECT_EQ(out.happyWord, c.happyWord);
    // The table has no column for this because it follows from the turn: a shot that passes the
    // turn must also end the combo.
    EXPECT_EQ(out.comboReset, !c.sameTurn);
    // Only the texts are compared with the row, and their order counts: "Queen Covered" has to
    // come before the foul that cancels it.
    std::vector<std::string> toasts;
    for (const auto& t : out.toasts) toasts.push_back(t.text);
    EXPECT_EQ(toasts, c.toasts);
    for (const auto& t : out.toasts) {
        // These three texts must carry the FOUL type as well. The type of other toasts is not
        // checked here.
        if (t.text == "Striker Potted" || t.text == "Wrong Color Potted" ||
            t.text == "Failed to Cover Queen") {
            EXPECT_EQ(t.type, TOAST_TYPE::FOUL) << t.text;
        }
    }
}

// The row's name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits or underscores. A space or a repeated name breaks the registration of the suite.
INSTANTIATE_TEST_SUITE_P(Cases, ShotScoring, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
