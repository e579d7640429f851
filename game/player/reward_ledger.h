#pragma once
// Coins a match earns, paid exactly once.
//
// A won level's reward is paid with the win itself: the match writes the stars, the progress,
// the coins and the player's winnings in one preference store transaction
// (PrefStore::writeTogether), so a kill at any moment keeps all of them or none, and whatever the
// player taps next (the result screen, Home from the pause popup, the back key) nothing is left to
// pay. A simulated room's prize is paid the same way, with the match's end at the winning pot.
// The result screens only show what was paid.
//
// Earlier builds paid the reward on the result screen, through a write-ahead record under
// "rewardLedger":
//   pending   the match stored a won level's reward; nothing is paid yet
//   crediting the coins before the payment are written down; the new balance may or may not be
//   credited the balance was written and the record closed
// A record such a build left open is still paid, once, when the menu hub starts (settle): in
// "crediting" the coins are either still the noted balance (pay) or the noted balance plus the
// amount (only close the record).
#include <string>

namespace quorvel {

struct PlayerData;

namespace RewardLedger {
// Pays `amount` coins earned in a match into `player` (through the stored coins; a new record
// when null) and adds them to the player's winnings, in one store transaction, or in the
// caller's when it runs inside one. A record an earlier build left open is paid first.
void pay(PlayerData* player, int amount);
// Pays a reward an earlier build left due into the player record and closes its record, in one
// store transaction. Returns the amount paid now (0 when nothing was due). A damaged record is
// left as it is, with a log line.
int settle(PlayerData& player);
// The record's state ("pending", "crediting", "credited") or empty when there is none.
std::string state();
}  // namespace RewardLedger

}  // namespace quorvel
