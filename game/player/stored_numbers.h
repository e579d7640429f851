#pragma once
// Every number the game reads back from the preference store comes through here, checked.
//
//   Coins c = storedCoins();                                   // the balance, exact
//   storeCoins(c + prize);                                     // kept within 0..kMaxCoins
//   int stars = readStoredInt(Constants::starsKey(0), 0, 0, 3);
//   bool on = readStoredSwitch(Constants::SETTING_SFX, true);  // "1" or "0"
//
// A stored file can be damaged or written by something else: a value of another type than the
// game writes, outside the range the game can reach, or a float that is not finite (NaN,
// infinity) is logged as a warning naming its key, once a run for each key, and read as its
// default. A missing key reads as its default without a word. Reading never writes.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace quorvel {

// A coin amount. Balances are whole numbers, added and compared exactly.
using Coins = std::int64_t;
// The largest balance kept: a sum that would pass it stops there (logged). About 30 years of
// every reward card every day of the year, and it fits the store's int.
inline constexpr Coins kMaxCoins = 2'000'000'000;

// The balance under "PlayerCoin" (Constants::DEFAULT_COINS while there is none). Stored as an
// int; a balance an earlier build kept as a float is read as the same whole number (one past
// kMaxCoins as kMaxCoins, logged).
Coins storedCoins();
// Stores `coins`, brought within 0..kMaxCoins, and returns what was stored.
Coins storeCoins(Coins coins);
// `balance` + `amount` within 0..kMaxCoins.
Coins addCoins(Coins balance, Coins amount);

// An int within lo..hi.
int readStoredInt(const std::string& key, int def, int lo, int hi);
// An int that is one of `allowed` (a lock mark, a logged-day mark).
int readStoredChoice(const std::string& key, int def, std::initializer_list<int> allowed);
// A switch kept as the text "1" (on) or "0" (off).
bool readStoredSwitch(const std::string& key, bool def);
// Text the caller checks itself (a claim time's decimal number): only its type is checked here.
std::string readStoredText(const std::string& key, const std::string& def);

}  // namespace quorvel
