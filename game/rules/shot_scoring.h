#pragma once
// The scoring of one shot as a pure function: what was potted, in what order, whether the striker
// fell in, the scoring variant and the queen's state before the shot go in; what happens to each
// potted puck, who shoots next, the queen's state after the shot and the messages come out.
// GameManager gathers the facts when the board is at rest and applies the outcome, so every rule
// of a shot can be read (and tested) here without a board.
#include <string>
#include <vector>

#include "game/common/toast_type.h"

namespace quorvel {

struct ShotFacts {
    std::vector<int> potted;     // piece kinds (pieces::k*), in the order they fell
    bool strikerPotted = false;  // the striker fell into a pocket during the shot
    bool freeStyle = true;       // false: black and white, each player owns a colour
    int shooterColor = 1;        // the shooter's colour in black and white
    bool queenWaiting = false;   // the queen fell on an earlier shot and waits for its cover
};

enum class PuckFate {
    ToShooter,    // credited to the shooter, flies to their tray
    ToOpponent,   // credited to the other player (a wrong colour in black and white)
    BackHome,     // returns to its place on the board
    QueenWaits,   // the queen stays out, waiting for its cover
    QueenCovered  // the queen is won by the shooter
};

enum class ShotFoul { None, StrikerPotted, WrongColour };

struct ShotMessage {
    std::string text;
    TOAST_TYPE type;
};

struct ShotOutcome {
    std::vector<PuckFate> fates;      // one per ShotFacts::potted, same order
    bool sameTurn = false;            // the shooter keeps the turn
    ShotFoul foul = ShotFoul::None;   // the foul cheer shows for any foul
    bool queenWaiting = false;        // the queen waits for its cover after this shot
    bool queenWon = false;            // the shooter won the queen (it was waiting or fell now)
    bool queenReturned = false;       // a queen that waited from an earlier shot goes back home
    bool happyWord = false;           // two or more pieces fell in a good shot: a cheer word
    bool comboReset = false;          // the turn is lost: the combo count goes back to "0"
    std::vector<ShotMessage> toasts;  // in the order they are raised; the last one stays on screen
};

ShotOutcome scoreShot(const ShotFacts& facts);

// Where the queen goes once a shot is scored. `queenInHand`: the queen fell in this shot or waited
// for its cover from an earlier one.
enum class QueenFate {
    Unchanged,     // on the board (or won long ago): nothing to do
    Waits,         // stays out, waiting for its cover
    WonByShooter,  // to the shooter's tray
    BackHome       // not won and no longer waiting: back to the centre
};
QueenFate queenFate(const ShotOutcome& outcome, bool queenInHand);

}  // namespace quorvel
