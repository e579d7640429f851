// The referee's board and rules, from both seats and in both scorings: what a shot that pots
// given pucks does to the tallies, the queen, the turn and the end of the match, the shots it
// refuses, and the same shot from the other seat turned half round the board.
//
// Pucks are potted for real: one laid over a pocket's mouth falls in on the shot's first step,
// and the striker is sent into the far pocket on its left at full thrust.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/board_layout.h"
#include "game/online/referee/referee_board.h"
#include "game/rules/match_rules.h"

namespace {

using quorvel::CoinController;
using namespace quorvel::referee;

constexpr int kQueen = 0;

glm::vec2 pocketXZ(int i) {
    const glm::vec3 c = quorvel::board::pocketCentre(i);
    return {c.x, c.z};
}

// The two pockets behind a seat's baseline, clear of any shot up the board.
int nearPocket(int seat, int n) {
    return seat == 1 ? n : 2 + n;
}

// Every puck off the board (credited to nobody), the seat to shoot.
Board bareBoard(bool freeStyle, int turn) {
    Board b = openingBoard(3, turn, freeStyle);
    b.inPlay.fill(false);
    return b;
}

// The first puck of `kind`, and the next after it.
int puckOf(int kind, int after = -1) {
    for (int i = after + 1; i < kPucks; ++i)
        if (puckKind(i) == kind) return i;
    return -1;
}

void putInPocket(Board& b, int puck, int pocket) {
    b.pos[static_cast<std::size_t>(puck)] = pocketXZ(pocket);
    b.inPlay[static_cast<std::size_t>(puck)] = true;
}

// Up the board along the shooter's right, at the smallest thrust: it touches nothing.
constexpr ShotNumbers kQuiet{1.35f, 0.0f, 2880.0f};
// From the far left of the baseline straight at the far pocket on the shooter's left.
ShotNumbers intoFarLeftPocket() {
    const float dx = -quorvel::board::kPocketCentre + 1.35f;
    const float dz = quorvel::board::kPocketCentre + quorvel::board::kBaselineZ;
    return {-1.35f, 360.0f + glm::degrees(std::atan2(dx, dz)), 14400.0f};
}

bool sameBits(glm::vec2 a, glm::vec2 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

enum class Piece { Own, Other, Queen };
enum class QueenAfter { OnBoard, Waiting, WonByShooter };

struct RuleCase {
    const char* name;
    bool freeStyle;
    bool queenWaiting;  // the queen fell on the shooter's last shot and waits for its cover
    std::vector<Piece> pots;
    bool strikerIn;
    // What the rules say follows.
    const char* foul;
    bool sameTurn;
    QueenAfter queen;
    int toShooter;
    int toOpponent;
    int backHome;  // potted pucks (not the queen) that return to their spots
    std::vector<std::string> toasts;
};

class RefereeRules : public ::testing::TestWithParam<std::tuple<RuleCase, int>> {};

TEST_P(RefereeRules, APottingShotMovesTheBoardOnAsTheMatchScoresIt) {
    const auto& [c, seat] = GetParam();
    const int other = 3 - seat;
    Board b = bareBoard(c.freeStyle, seat);
    const int own = seatColour(seat);
    const int theirs = seatColour(other);
    std::vector<int> potted;
    int pocket = 0;
    int lastOwn = -1, lastTheirs = -1;
    for (Piece p : c.pots) {
        int puck = kQueen;
        if (p == Piece::Own) puck = lastOwn = puckOf(own, lastOwn);
        if (p == Piece::Other) puck = lastTheirs = puckOf(theirs, lastTheirs);
        putInPocket(b, puck, nearPocket(seat, pocket++));
        potted.push_back(puck);
    }
    if (c.queenWaiting) b.queen = Queen::Waiting;
    // A puck of each colour stays on the board away from every line, so the shot cannot end the
    // match.
    const int bystanders[2] = {puckOf(CoinController::COIN_BLACK, 12),
                               puckOf(CoinController::COIN_WHITE, 12)};
    for (int i = 0; i < 2; ++i) {
        b.inPlay[static_cast<std::size_t>(bystanders[i])] = true;
        b.pos[static_cast<std::size_t>(bystanders[i])] = {i == 0 ? -0.6f : 0.6f, 0.0f};
    }
    const Board before = b;

    ASSERT_EQ(refusal(b, seat, c.strikerIn ? intoFarLeftPocket() : kQuiet), "");
    const ShotResult r = applyShot(b, seat, c.strikerIn ? intoFarLeftPocket() : kQuiet);

    EXPECT_EQ(r.seat, seat);
    EXPECT_EQ(r.strikerPotted, c.strikerIn);
    EXPECT_EQ(std::multiset<int>(r.potted.begin(), r.potted.end()),
              std::multiset<int>(potted.begin(), potted.end()));
    const char* foul = r.foul == quorvel::ShotFoul::None            ? "none"
                       : r.foul == quorvel::ShotFoul::StrikerPotted ? "striker"
                                                                    : "colour";
    EXPECT_STREQ(foul, c.foul);
    EXPECT_EQ(r.sameTurn, c.sameTurn);
    EXPECT_EQ(b.turn, c.sameTurn ? seat : other);
    EXPECT_EQ(b.shotNo, before.shotNo + 1);
    EXPECT_EQ(r.toasts, c.toasts);
    EXPECT_FALSE(b.over.has_value());

    const Tally& mine = b.tally[static_cast<std::size_t>(seat - 1)];
    const Tally& theirsTally = b.tally[static_cast<std::size_t>(other - 1)];
    EXPECT_EQ(mine.blacks + mine.whites, c.toShooter);
    EXPECT_EQ(theirsTally.blacks + theirsTally.whites, c.toOpponent);

    // Pucks sent home stand on their opening spots, in play; credited ones are off the board.
    const auto& spots = quorvel::board::openingLayout();
    int home = 0, off = 0;
    for (int puck : potted) {
        if (puck == kQueen) continue;
        const auto k = static_cast<std::size_t>(puck);
        if (b.inPlay[k]) {
            ++home;
            EXPECT_TRUE(sameBits(b.pos[k], spots[k].xz)) << "puck " << puck;
        } else {
            ++off;
        }
    }
    EXPECT_EQ(home, c.backHome);
    EXPECT_EQ(off, c.toShooter + c.toOpponent);

    switch (c.queen) {
        case QueenAfter::OnBoard:
            EXPECT_EQ(b.queen, Queen::OnBoard);
            if (c.queenWaiting ||
                std::find(c.pots.begin(), c.pots.end(), Piece::Queen) != c.pots.end()) {
                EXPECT_TRUE(b.inPlay[kQueen]);
                EXPECT_TRUE(sameBits(b.pos[kQueen], spots[kQueen].xz));
            }
            break;
        case QueenAfter::Waiting:
            EXPECT_EQ(b.queen, Queen::Waiting);
            EXPECT_FALSE(b.inPlay[kQueen]);
            break;
        case QueenAfter::WonByShooter:
            EXPECT_EQ(b.queen, seat == 1 ? Queen::Won1 : Queen::Won2);
            EXPECT_FALSE(b.inPlay[kQueen]);
            break;
    }
}

const char* kNeedsCover = "Queen Potted, Needs Cover";
const char* kCovered = "Queen Covered";
const char* kFailed = "Failed to Cover Queen";
const char* kStrikerPotted = "Striker Potted";
const char* kWrongColour = "Wrong Color Potted";
using P = Piece;
using Q = QueenAfter;

INSTANTIATE_TEST_SUITE_P(
    Shots, RefereeRules,
    ::testing::Combine(
        ::testing::Values(
            RuleCase{
                "free_own", true, false, {P::Own}, false, "none", true, Q::OnBoard, 1, 0, 0, {}},
            RuleCase{"free_other_colour",
                     true,
                     false,
                     {P::Other},
                     false,
                     "none",
                     true,
                     Q::OnBoard,
                     1,
                     0,
                     0,
                     {}},
            RuleCase{"free_two",
                     true,
                     false,
                     {P::Own, P::Other},
                     false,
                     "none",
                     true,
                     Q::OnBoard,
                     2,
                     0,
                     0,
                     {}},
            RuleCase{"free_striker_and_puck",
                     true,
                     false,
                     {P::Own},
                     true,
                     "striker",
                     false,
                     Q::OnBoard,
                     0,
                     0,
                     1,
                     {kStrikerPotted}},
            RuleCase{
                "free_nothing", true, false, {}, false, "none", false, Q::OnBoard, 0, 0, 0, {}},
            RuleCase{
                "bw_own", false, false, {P::Own}, false, "none", true, Q::OnBoard, 1, 0, 0, {}},
            RuleCase{"bw_wrong_colour",
                     false,
                     false,
                     {P::Other},
                     false,
                     "colour",
                     false,
                     Q::OnBoard,
                     0,
                     1,
                     0,
                     {kWrongColour}},
            RuleCase{"bw_own_and_wrong",
                     false,
                     false,
                     {P::Own, P::Other},
                     false,
                     "colour",
                     false,
                     Q::OnBoard,
                     0,
                     1,
                     1,
                     {kWrongColour}},
            RuleCase{"queen_alone",
                     true,
                     false,
                     {P::Queen},
                     false,
                     "none",
                     true,
                     Q::Waiting,
                     0,
                     0,
                     0,
                     {kNeedsCover}},
            RuleCase{"queen_and_cover",
                     true,
                     false,
                     {P::Queen, P::Own},
                     false,
                     "none",
                     true,
                     Q::WonByShooter,
                     1,
                     0,
                     0,
                     {kNeedsCover, kCovered}},
            RuleCase{"waiting_uncovered",
                     true,
                     true,
                     {},
                     false,
                     "none",
                     false,
                     Q::OnBoard,
                     0,
                     0,
                     0,
                     {kFailed}},
            RuleCase{"waiting_covered",
                     true,
                     true,
                     {P::Own},
                     false,
                     "none",
                     true,
                     Q::WonByShooter,
                     1,
                     0,
                     0,
                     {kCovered}},
            RuleCase{"bw_waiting_wrong_colour",
                     false,
                     true,
                     {P::Other},
                     false,
                     "colour",
                     false,
                     Q::OnBoard,
                     0,
                     1,
                     0,
                     {kWrongColour}},
            RuleCase{"waiting_striker",
                     true,
                     true,
                     {},
                     true,
                     "striker",
                     false,
                     Q::OnBoard,
                     0,
                     0,
                     0,
                     {kStrikerPotted}},
            RuleCase{"queen_and_striker",
                     true,
                     false,
                     {P::Queen},
                     true,
                     "striker",
                     false,
                     Q::OnBoard,
                     0,
                     0,
                     0,
                     {kNeedsCover, kStrikerPotted}},
            // The queen's own pot keeps the turn for a moment, so the match says it is covered
            // before the wrong colour's foul sends it home.
            RuleCase{"bw_queen_and_wrong",
                     false,
                     false,
                     {P::Queen, P::Other},
                     false,
                     "colour",
                     false,
                     Q::OnBoard,
                     0,
                     1,
                     0,
                     {kNeedsCover, kCovered, kWrongColour}}),
        ::testing::Values(1, 2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_seat" +
               std::to_string(std::get<1>(info.param));
    });

// ------------------------------------------------------------------ the end of a match

struct EndCase {
    const char* name;
    bool freeStyle;
    int shooterBefore, opponentBefore;  // scores before the last shot (pucks of their colours)
    bool potOwn;                        // the last puck potted is the shooter's colour
    bool keepOtherColour;  // black and white: pucks of the other colour stay on the board
    const char* winner;    // "shooter", "opponent", or "seat2" (a tie)
};

class RefereeMatchEnd : public ::testing::TestWithParam<std::tuple<EndCase, int>> {};

TEST_P(RefereeMatchEnd, TheShotThatClearsTheBoardEndsTheMatchForTheHigherScore) {
    const auto& [c, seat] = GetParam();
    const int other = 3 - seat;
    Board b = bareBoard(c.freeStyle, seat);
    auto& mine = b.tally[static_cast<std::size_t>(seat - 1)];
    auto& theirs = b.tally[static_cast<std::size_t>(other - 1)];
    (seatColour(seat) == CoinController::COIN_WHITE ? mine.whites : mine.blacks) = c.shooterBefore;
    (seatColour(other) == CoinController::COIN_WHITE ? theirs.whites : theirs.blacks) =
        c.opponentBefore;
    const int colour = c.potOwn ? seatColour(seat) : seatColour(other);
    putInPocket(b, puckOf(colour), nearPocket(seat, 0));
    if (c.keepOtherColour) {
        const int left = puckOf(c.potOwn ? seatColour(other) : seatColour(seat));
        b.inPlay[static_cast<std::size_t>(left)] = true;
        b.pos[static_cast<std::size_t>(left)] = {0.0f, 0.0f};
    }
    applyShot(b, seat, kQuiet);
    ASSERT_TRUE(b.over.has_value());
    EXPECT_EQ(b.over->reason, EndReason::Score);
    const int expected = std::string(c.winner) == "shooter"    ? seat
                         : std::string(c.winner) == "opponent" ? other
                                                               : 2;
    EXPECT_EQ(b.over->winner, expected) << score(b, 1) << " to " << score(b, 2);
    EXPECT_EQ(refusal(b, b.turn, kQuiet), "the match is over");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RefereeMatchEnd,
    ::testing::Combine(
        ::testing::Values(EndCase{"free_last_puck_wins", true, 9, 9, true, false, "shooter"},
                          EndCase{"free_last_puck_short", true, 7, 11, true, false, "opponent"},
                          EndCase{"free_tie_goes_to_seat_2", true, 8, 9, true, false, "seat2"},
                          EndCase{"bw_own_colour_gone", false, 8, 3, true, true, "shooter"},
                          EndCase{"bw_other_colour_gone_by_a_foul", false, 8, 8, false, true,
                                  "opponent"}),
        ::testing::Values(1, 2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_seat" +
               std::to_string(std::get<1>(info.param));
    });

TEST(RefereeTurns, ARunOutClockPassesTheTurnAndSendsAWaitingQueenHome) {
    for (int seat : {1, 2}) {
        Board b = openingBoard(5, seat, true);
        b.queen = Queen::Waiting;
        b.inPlay[kQueen] = false;
        b.pos[kQueen] = pocketXZ(2);
        const std::vector<std::string> toasts = applySkip(b);
        EXPECT_EQ(b.turn, 3 - seat);
        EXPECT_EQ(b.shotNo, 1);
        EXPECT_EQ(toasts, std::vector<std::string>{"Failed to Cover Queen"});
        EXPECT_EQ(b.queen, Queen::OnBoard);
        EXPECT_TRUE(b.inPlay[kQueen]);
        EXPECT_TRUE(sameBits(b.pos[kQueen], quorvel::board::openingLayout()[0].xz));
        // Nothing waiting: the turn just passes.
        EXPECT_TRUE(applySkip(b).empty());
        EXPECT_EQ(b.turn, seat);
    }
}

TEST(RefereeTurns, AForfeitEndsTheMatchForTheOtherSeat) {
    for (int seat : {1, 2})
        for (EndReason reason : {EndReason::Inactivity, EndReason::Forfeit}) {
            Board b = openingBoard(5, 1, false);
            applyForfeit(b, seat, reason);
            ASSERT_TRUE(b.over.has_value());
            EXPECT_EQ(b.over->winner, 3 - seat);
            EXPECT_EQ(b.over->reason, reason);
            EXPECT_EQ(refusal(b, b.turn, kQuiet), "the match is over");
            // The first end stands.
            applyForfeit(b, 3 - seat, EndReason::Forfeit);
            EXPECT_EQ(b.over->winner, 3 - seat);
        }
}

// ------------------------------------------------------------------ refusals

TEST(RefereeRefusals, ShotsOutOfTurnOrBandOrOnAPuckAreRefusedAndTheEdgesTaken) {
    const Bands& band = shotBands();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int seat;
        ShotNumbers shot;
        const char* why;
    };
    const Case cases[] = {
        {2, kQuiet, "not this seat's turn"},
        {0, kQuiet, "no such seat"},
        {3, kQuiet, "no such seat"},
        {1, {nan, 0.0f, 9000.0f}, "a number is not finite"},
        {1, {0.5f, inf, 9000.0f}, "a number is not finite"},
        {1, {0.5f, 0.0f, -inf}, "a number is not finite"},
        {1, {std::nextafter(band.placeLo, -2.0f), 0.0f, 9000.0f}, "place out of band"},
        {1, {std::nextafter(band.placeHi, 2.0f), 0.0f, 9000.0f}, "place out of band"},
        {1, {0.5f, -0.001f, 9000.0f}, "heading out of band"},
        {1, {0.5f, 360.001f, 9000.0f}, "heading out of band"},
        {1, {0.5f, 0.0f, std::nextafter(band.thrustLo, 0.0f)}, "thrust out of band"},
        {1, {0.5f, 0.0f, std::nextafter(band.thrustHi, 1e6f)}, "thrust out of band"},
        // A puck lies under the striker's place, from either side.
        {1, {-0.8f, 0.0f, 9000.0f}, "the striker sits on a puck"},
        {1, {-0.8f + 0.29f, 0.0f, 9000.0f}, "the striker sits on a puck"},
        {1, {band.placeLo, 0.0f, band.thrustLo}, ""},
        {1, {band.placeHi, 360.0f, band.thrustHi}, ""},
        {1, {-0.8f + 0.3f, 0.0f, 9000.0f}, ""},
    };
    Board b = openingBoard(1, 1, true);
    // Player 1's left of the baseline, where their striker would stand at -0.8.
    b.pos[5] = {-0.8f, -quorvel::board::kBaselineZ};
    const std::string bitsBefore = posBits(b);
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(b, c.seat, c.shot), c.why)
            << "seat " << c.seat << " place " << c.shot.place << " heading " << c.shot.heading
            << " thrust " << c.shot.thrust;
    }
    EXPECT_EQ(posBits(b), bitsBefore);
    // Seat 2's baseline is the other one, and their places run the other way.
    b.turn = 2;
    EXPECT_EQ(refusal(b, 2, {0.8f, 0.0f, 9000.0f}), "");
    b.pos[5] = {-0.8f, quorvel::board::kBaselineZ};
    EXPECT_EQ(refusal(b, 2, {0.8f, 0.0f, 9000.0f}), "the striker sits on a puck");
    EXPECT_EQ(refusal(b, 2, {-0.8f, 0.0f, 9000.0f}), "");
}

// ------------------------------------------------------------------ the two seats

TEST(RefereeSeats, TheSameNumbersFromTheOtherSeatPlayTheShotTurnedHalfRound) {
    struct Shot {
        ShotNumbers numbers;
        glm::vec2 puck;  // where the puck stands, as seat 1 sees the board
    };
    const Shot shots[] = {{{0.3f, 0.0f, 7000.0f}, {0.32f, -1.0f}},
                          {{-0.6f, 15.0f, 9000.0f}, {-0.3f, -0.9f}},
                          {{1.0f, 340.0f, 12000.0f}, {0.55f, -0.6f}}};
    for (const Shot& s : shots) {
        Board one = bareBoard(true, 1);
        one.inPlay[7] = true;
        one.pos[7] = s.puck;
        Board two = bareBoard(true, 2);
        two.inPlay[7] = true;
        two.pos[7] = -s.puck;
        const ShotResult r1 = applyShot(one, 1, s.numbers);
        const ShotResult r2 = applyShot(two, 2, s.numbers);
        // The striker met the puck: it moved.
        EXPECT_GT(glm::distance(one.pos[7], s.puck), 0.05f);
        EXPECT_NEAR(one.pos[7].x, -two.pos[7].x, 1e-3f);
        EXPECT_NEAR(one.pos[7].y, -two.pos[7].y, 1e-3f);
        EXPECT_NEAR(r1.strikerEnd.x, -r2.strikerEnd.x, 1e-3f);
        EXPECT_NEAR(r1.strikerEnd.z, -r2.strikerEnd.z, 1e-3f);
        EXPECT_EQ(r1.potted, r2.potted);
        EXPECT_NEAR(r1.frames, r2.frames, 1);
    }
    // The numbers and the board's own terms convert both ways.
    for (int seat : {1, 2})
        for (const Shot& s : shots) {
            const ShotNumbers back = numbersFor(seat, planFor(seat, s.numbers));
            EXPECT_FLOAT_EQ(back.place, s.numbers.place);
            EXPECT_NEAR(back.heading, s.numbers.heading, 1e-3f);
            EXPECT_EQ(back.thrust, s.numbers.thrust);
        }
}

}  // namespace
