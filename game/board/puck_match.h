#pragma once
// The match as a puck sees it: whose turn it is (a puck potted in free style flies to the
// shooter's tray) and where to tell that it fell in. The match implements it; nothing in
// game/board/ reaches the match any other way.
#include "game/common/enums.h"

namespace quorvel {

class CoinController;

class PuckMatch {
  public:
    // Whose turn the match says it is.
    virtual TURN turnNow() const = 0;
    // `puck` fell into a pocket during the shot under way.
    virtual void puckPotted(CoinController& puck) = 0;
    // A challenge level's potted puck reached the targets counter: it bounces.
    virtual void bounceChallengeTarget() = 0;

  protected:
    // Never owned or destroyed through this view.
    ~PuckMatch() = default;
};

}  // namespace quorvel
