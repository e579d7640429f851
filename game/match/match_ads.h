#pragma once
// The match's advertisement chances, asked of the advertising hub ("AdsController"), which decides
// whether an ad is there to show (none on the desktop). Without the hub nothing happens.
//   onMatchStart()   as a match starts, before it counts itself: the fourth match is the first
//                    to ask (the hub's rule, with remote "s3")
//   onTurnGiven(h)   every time a striker is handed the turn (in a challenge, before every
//                    shot); only a human shooter's turns count toward the cadence (remote "cf3",
//                    "ocf3" online)
//   onMatchEnd()     a finished match on its way to its result, or a refused revive (remote
//                    "e3"); never after an online match
//   onLeaveMatch()   the board's home button: always asks
namespace quorvel {
namespace matchAds {

void onMatchStart();
void onTurnGiven(bool humanShooter);
void onMatchEnd();
void onLeaveMatch();

}  // namespace matchAds
}  // namespace quorvel
