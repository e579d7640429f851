#pragma once
// One match as a plain value, and the one way it changes: `apply` takes an event (a shot that came
// to rest, a turn whose clock ran out, the turn handed on, an undo, a revive, the server's board)
// and moves the state on by the match's rules, returning what the screen should show of it.
//
// The same value is the referee's board of an online match and the board scene's match: the
// referee applies its judged shots to it, the scene's GameManager applies the shots its pieces
// played, and both score them with scoreShot. Undo keeps copies of it; the panels, the challenge
// bar and the result screen read it. Nothing else changes it.
//
// Seats are 1 and 2 (player 1 and player 2). `turn` is the seat that shoots next, settled as soon
// as a shot is scored; `shooter` is the seat that holds the turn on the board, handed on
// (HandOver) when the next turn is given, so for the pause between a shot and the next turn the
// two can differ.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "game/common/enums.h"
#include "game/common/pieces.h"
#include "game/rules/match_rules.h"
#include "game/rules/shot_scoring.h"

namespace quorvel {

inline constexpr int kPucks = pieces::kCount;

enum class Queen { OnBoard, Waiting, Won1, Won2 };
enum class EndReason { Score, Inactivity, Forfeit };
const char* toString(Queen q);
const char* toString(EndReason r);

struct MatchEnd {
    int winner = 1;  // the winning seat; 0 for a challenge level that was failed
    EndReason reason = EndReason::Score;
};

struct Tally {
    int blacks = 0;
    int whites = 0;
};

// A challenge level's running numbers (all zero outside a challenge).
struct ChallengeState {
    int targets = 0;  // pucks still to pot
    int targetsAtStart = 0;
    int lives = 0;
    int livesAtStart = 0;
    int stars = -1;  // earned when the level is won (1 to 3), -1 until then
};

struct MatchState {
    std::uint64_t seed = 0;
    int first = 1;
    bool freeStyle = true;
    // Practice: the one player shoots every turn. A challenge: player 1 alone, with lives.
    bool practice = false;
    bool challenge = false;
    int turn = 1;                         // the seat that shoots next
    int shooter = 1;                      // the seat holding the turn on the board (see above)
    bool sameTurn = false;                // the shot scored last kept the turn for its shooter
    int shotNo = 0;                       // turns resolved so far (shots and skips)
    std::array<glm::vec2, kPucks> pos{};  // x, z of each puck, coinList order
    std::array<bool, kPucks> inPlay{};
    std::array<Tally, 2> tally{};
    Queen queen = Queen::OnBoard;
    int combo = 0;  // pucks potted in a row by the shooter; a lost turn ends the run
    ChallengeState level;
    std::optional<MatchEnd> over;

    const Tally& tallyOf(int seat) const { return tally[seat == 2 ? 1 : 0]; }
    bool hasQueen(int seat) const { return queen == (seat == 2 ? Queen::Won2 : Queen::Won1); }
};

// The seat of a player and back (PLAYER_2 is seat 2, anything else seat 1).
int seatOf(TURN player);
TURN turnOf(int seat);
// A puck's kind (pieces::k*) by its coinList index, as the break lays them out.
int puckKind(int index);
// The coinList index of the queen.
int queenIndex();
// The colour a seat owns in black and white: player 1 white, player 2 black.
int seatColour(int seat);
// A seat's score as the result screen counts it.
int score(const MatchState& state, int seat);
// The pucks still on the board (or on their way back to it).
PucksLeft pucksLeft(const MatchState& state);
// The opening board of a match: the break, `first` to shoot.
MatchState openingBoard(std::uint64_t seed, int first, bool freeStyle);

namespace event {
// The first turn of the match goes to `seat`.
struct Launch {
    int seat = 1;
};
// A puck fell during the shot under way (coinList index): the combo counts it.
struct PuckFell {
    int index = 0;
};
// The shot of `seat` came to rest: the pieces where they lie (potted ones out of play), the pucks
// potted in the order they fell (coinList indices) and whether the striker fell in.
struct ShotRested {
    int seat = 1;
    std::vector<int> potted;
    bool strikerPotted = false;
    std::array<glm::vec2, kPucks> pos{};
    std::array<bool, kPucks> inPlay{};
};
// The shooter's clock ran out: scored as a shot that potted nothing.
struct TurnSkipped {};
// The next turn is given: `shooter` becomes `turn`.
struct HandOver {};
// Undo: the match goes back to a copy taken when a turn was given, and that copy's shooter is
// given the turn afresh (a hand-over follows).
struct Restore {
    MatchState snapshot;
};
// A failed level bought back: it goes on with `lives`.
struct Revive {
    int lives = 2;
};
// A real online match: the server's board, taken as it is (pieces, tallies, queen, turn, end).
struct TakeBoard {
    MatchState board;
};
// `seat` leaves the match or is away too long: the other seat wins.
struct Forfeit {
    int seat = 1;
    EndReason reason = EndReason::Forfeit;
};
// The server ended a real match with `winner`.
struct Finish {
    int winner = 1;
};
}  // namespace event

using MatchEvent = std::variant<event::Launch, event::PuckFell, event::ShotRested,
                                event::TurnSkipped, event::HandOver, event::Restore, event::Revive,
                                event::TakeBoard, event::Forfeit, event::Finish>;

// What the screen shows of an event: the scored shot's outcome (its messages, fates, fouls), a
// combo to cheer, a challenge life lost.
struct MatchEffects {
    std::optional<ShotOutcome> shot;
    bool comboCheer = false;  // a puck fell and the run is two or more
    bool lifeLost = false;
    bool levelWon = false;
    bool levelFailed = false;
    bool matchOver = false;  // this event ended the match
};

// The one function that changes a match. Nothing moves on from an ended match but a Revive of a
// failed level, a Restore, and a TakeBoard.
MatchEffects apply(MatchState& state, const MatchEvent& event);

}  // namespace quorvel
