#pragma once
// The challenge reward, paid exactly once.
//
// The preference store writes one key per transaction, so coins and a "paid" flag cannot be
// written together. The ledger is a small write-ahead record under one key instead:
//   pending   the match stored a won level's reward; nothing is paid yet
//   crediting the coins before the payment are written down; the new balance may or may not be
//   credited the balance was written and the record closed
// Paying moves pending -> crediting (with the balance before) -> coins -> credited. Whatever step
// a kill interrupts, settling again reads the record and the balance and finishes the payment
// without adding the amount twice: in "crediting" the coins are either still the noted balance
// (pay) or the noted balance plus the amount (only close the record).
#include <string>

namespace quorvel {

struct PlayerData;

namespace RewardLedger {
// Notes a won level's reward as due. A reward still due from before is paid first, so none is
// lost. Returns the new record's id.
int recordPending(int amount);
// Pays a due reward into the player record (through the stored coins) and closes it. Returns the
// amount paid now (0 when nothing was due). A damaged record is left as it is, with a log line.
int settle(PlayerData& player);
// The record's state ("pending", "crediting", "credited") or empty when there is none.
std::string state();
}  // namespace RewardLedger

}  // namespace quorvel
