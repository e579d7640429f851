#pragma once
// A real online match's board and rules, away from any scene: the referee judges every shot on
// it, and a client holds the same board to show and check the shots it is sent.
//
// The board is plain data: where each of the nineteen pucks stands and whether it is still in
// play, both players' tallies, the queen, whose turn it is and how the match ended. A shot is
// given as a seat's numbers (the striker's place along that seat's baseline, its heading and its
// thrust, all from the shooter's point of view) and runs in a physics world emptied and laid out
// from the board alone (one world per thread, reset for every shot: it then steps as a new one
// would), frame by frame the way the match's own frames go (ShotTrial), to rest. It is
// then scored with the match's own rules (scoreShot, the match-end rules). The same board and the
// same numbers give the same bits in any process of the same build, whatever ran before.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/rules/match_state.h"
#include "game/rules/shot_scoring.h"
#include "game/striker/shot_trial.h"

namespace quorvel::referee {

using quorvel::kPucks;

// What a shot's numbers may be. Place: the striker's centre along the shooter's own baseline,
// from the shooter's left (negative) to their right; heading: degrees clockwise as the shooter
// sees the board, 0 straight up it (away from the shooter), 90 towards their right; thrust: the
// smallest pull that fires to the full pull.
struct Bands {
    float placeLo, placeHi;
    float headingLo, headingHi;
    float thrustLo, thrustHi;
};
const Bands& shotBands();

struct ShotNumbers {
    float place = 0.0f;
    float heading = 0.0f;
    float thrust = 0.0f;
};

// Seats are 1 and 2; seat 1 shoots from the baseline at negative z, seat 2 from the other side,
// so seat 2's numbers are seat 1's turned half round the board's centre.
ShotPlan planFor(int seat, const ShotNumbers& shot);
ShotNumbers numbersFor(int seat, const ShotPlan& plan);

// The board is the match's own state (game/rules/match_state.h): the referee and the board scene
// keep the same value and score it with the same rules.
using Board = MatchState;
using quorvel::EndReason;
using quorvel::MatchEnd;
using quorvel::openingBoard;
using quorvel::puckKind;
using quorvel::Queen;
using quorvel::score;
using quorvel::seatColour;
using quorvel::Tally;
using quorvel::toString;

// Every float of the pucks' places (x then z, in order) as 8 hex digits of its bits.
std::string posBits(const Board& board);

struct ShotResult {
    int seat = 1;
    std::vector<int> potted;  // coinList indices, in the order they fell
    bool strikerPotted = false;
    ShotFoul foul = ShotFoul::None;
    bool sameTurn = false;
    std::vector<std::string> toasts;
    int frames = 0;
    glm::vec3 strikerEnd{0.0f};
};

// Why `seat` may not shoot `shot` on `board` now; empty when it may.
std::string refusal(const Board& board, int seat, const ShotNumbers& shot);
// The pieces as one frame of a shot leaves them (for a client that shows the referee's own shot
// as it runs): every puck's place, the striker's, and the pucks potted so far.
struct ShotFrame {
    int frame = 0;  // 1 for the first frame after the release
    std::array<glm::vec3, kPucks> pucks{};
    glm::vec3 striker{0.0f};
    const std::vector<int>* potted = nullptr;
    bool strikerPotted = false;
};
using FrameWatcher = std::function<void(const ShotFrame&)>;

// Benchmarks set it to judge every shot in a world made anew, as the referee once did.
inline bool makeWorldEveryShot = false;

// The shot run to rest in a world laid out from `board` alone: the physics alone. `watch`, when
// given, sees every frame.
TrialOutcome runShot(const Board& board, const ShotPlan& plan, const FrameWatcher& watch = {});
// Judges a shot `refusal` has let through and moves the board on (pucks, tallies, queen, turn,
// end).
ShotResult applyShot(Board& board, int seat, const ShotNumbers& shot);
// The turn clock ran out on the seat holding the turn: scored as a shot that potted nothing.
// Returns the messages the scoring raised (a queen left uncovered goes home).
std::vector<std::string> applySkip(Board& board);
// `seat` loses the match (left, or away too long).
void applyForfeit(Board& board, int seat, EndReason reason);

}  // namespace quorvel::referee
