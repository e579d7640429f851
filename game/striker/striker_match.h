#pragma once
// The match as a striker sees it: what the striker, its pocket watcher and the computer's searches
// need to know of the match they play in, and what they tell it. The match implements it; nothing
// in game/striker/ reaches the match any other way, so a striker works on any board that answers
// these few questions (the demonstration board's striker has no match at all).
#include <vector>

#include "game/common/enums.h"

namespace quorvel {

class CoinController;
struct ShotPlan;

// Where a shot comes from: a player's finger, or a plan fired by code (the computer's search, the
// other player's shot in a real online match).
enum class ShotFrom { Touch, Plan };

class StrikerMatch {
  public:
    // ---- what a striker asks ----
    // Whether a shot from `from` may start now. A finger waits while the match is held still (the
    // board is loading, a replay or the revive offer runs); a plan already chosen only needs the
    // match to be on, so a computer whose wait ran into a pause still fires when it ends.
    virtual bool mayShoot(ShotFrom from) const = 0;
    // Whose turn the match says it is: the computer aims at that player's pucks.
    virtual TURN turnNow() const = 0;
    // Free style (any puck is anyone's) or black and white.
    virtual bool isFreeStyle() const = 0;
    // The puck type `player` owns in black and white (CoinController::COIN_BLACK or COIN_WHITE).
    virtual int colourOf(TURN player) const = 0;
    // Every puck of the board, in the order shot trials number them.
    virtual const std::vector<CoinController*>& pieces() const = 0;
    // The striker fell into a pocket during the shot now ending.
    virtual bool strikerFellIn() const = 0;

    // ---- what a striker tells ----
    // The striker left its baseline with `plan` (its place, heading and thrust).
    virtual void shotStarted(const ShotPlan& plan, ShotFrom from) = 0;
    // The moving striker entered a pocket: a foul when the shot is scored.
    virtual void strikerPotted() = 0;
    // The striker and every puck are still after the shot: the match scores it.
    virtual void shotAtRest() = 0;

  protected:
    // Never owned or destroyed through this view.
    ~StrikerMatch() = default;
};

}  // namespace quorvel
