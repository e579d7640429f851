#pragma once
// The one owner of the match's time. Whatever makes the board stand still says so here with its
// own reason, and takes it back the same way; time runs only while no reason is left. Nothing
// else writes the engine's time scale, so closing one thing can never undo another's freeze (the
// pause popup closed during a replay, the tuning panel closed under the pause popup).
//
//   crossScene().matchClock().hold(TimeHold::Replay);     // from this frame on nothing moves
//   crossScene().matchClock().release(TimeHold::Replay);  // time runs again if nothing else holds
//
// Holding freezes physics, delayed calls, routines and scaled tweens (a time scale of 0); what a
// player needs while the board stands still (popup animations, the revive countdown, a replay)
// runs on unscaled time. An online match is never held: the other side does not wait, so the
// holders ask `mayHoldMatch()` first where an online match can be under way.
//
// A board scene starts and ends with no hold left (`releaseAll`), so a board left while frozen
// never leaves the next scene without time.
#include <bitset>
#include <cstddef>
#include <string>

namespace quorvel {

enum class TimeHold : std::size_t {
    PausePopup,    // the pause popup, half a second after it opened
    Replay,        // the last shot shown again
    TuningPanel,   // the board's tuning panel
    ReviveOffer,   // a failed level's revive offer and its ad
    FullScreenAd,  // an interstitial or rewarded ad over the match
    HowToPlay,     // the how-to-play pages over a match
    MenuTicker,    // the About panel's ticker, stopped and started by its link button
    Count
};
const char* toString(TimeHold hold);

class MatchClock {
  public:
    void hold(TimeHold why);
    void release(TimeHold why);
    void releaseAll();
    bool isHeld() const { return holds_.any(); }
    bool isHeldBy(TimeHold why) const { return holds_.test(static_cast<std::size_t>(why)); }
    // The reasons that hold it now, for logs and the driver ("Replay,PausePopup").
    std::string reasons() const;

  private:
    void apply() const;
    std::bitset<static_cast<std::size_t>(TimeHold::Count)> holds_;
};

// False while an online match is under way: nothing may hold its time.
bool mayHoldMatch();

}  // namespace quorvel
