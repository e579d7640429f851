/*
 * Reads numbers, switches and texts from the preference store, checking type and range before a
 * value is used. Each reader follows the same path: an absent key gives the default silently, a
 * good value is returned, and anything else goes through refused(), which logs it and gives the
 * default. Readers never repair the store, so a bad value stays until something writes the key.
 * Coins have their own pair, storedCoins and storeCoins, with addCoins as the bounded sum between
 * them.
 */
#include "game/player/stored_numbers.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"

namespace quorvel {
namespace {

using Type = engine::PrefStore::Type;

engine::PrefStore& prefs() {
    return crossScene().prefs();
}

// What a stored value is, for the log line.
std::string described(const std::string& key) {
    // The key must exist, because the type is dereferenced unchecked; refused() is reached only
    // after a reader has found one.
    std::ostringstream o;
    switch (*prefs().typeOf(key)) {
        case Type::Int:
            o << "the int " << prefs().getInt(key);
            break;
        case Type::Float:
            o << "the float " << prefs().getFloat(key);
            break;
        case Type::String: {
            std::string text = prefs().getString(key);
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            o << "the text \"" << text << "\"";
            break;
        }
    }
    return o.str();
}

template <typename T>
T refused(const std::string& key, T def, const std::string& wanted) {
    auto& told = crossScene().localStorage().badStoredTold;
    // insert reports true only for a key not yet in the set, so each key is logged once however
    // often it is read.
    if (told.insert(key).second) {
        engine::log::warn("stored \"", key, "\" holds ", described(key), ", not ", wanted,
                          "; it is read as its default, ", def);
    }
    return def;
}

std::string range(long long lo, long long hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace

Coins storedCoins() {
    const std::string key = Constants::KEY_PLAYER_COIN;
    const Coins def = Constants::DEFAULT_COINS;
    const auto type = prefs().typeOf(key);
    if (!type) return def;
    if (*type == Type::Int) {
        const int v = prefs().getInt(key);
        if (v >= 0 && v <= kMaxCoins) return v;
    } else if (*type == Type::Float) {
        // Earlier builds kept the balance as a float: every whole number it held reads the same.
        // They had no upper limit, so a balance past ours is the player's, kept at the cap.
        const float v = prefs().getFloat(key);
        // The strict upper bound leaves the cap itself to the next branch. A fraction is rounded
        // down, 12.75 to 12, and a negative, infinite or NaN balance passes neither test and ends
        // in refused().
        if (std::isfinite(v) && v >= 0.0f && v < static_cast<float>(kMaxCoins))
            return static_cast<Coins>(std::floor(v));
        if (std::isfinite(v) && v >= static_cast<float>(kMaxCoins)) {
            // Shares the set that refused() uses, so a key gets one line in all, whichever message
            // comes first.
            auto& told = crossScene().localStorage().badStoredTold;
            if (told.insert(key).second)
                engine::log::warn("coins: the stored balance ", v,
                                  " is past the largest kept; it is read as ", kMaxCoins);
            return kMaxCoins;
        }
    }
    return refused(key, def, "a balance (" + range(0, kMaxCoins) + ")");
}

Coins storeCoins(Coins coins) {
    // The bounded value is returned as well as stored, so a caller that keeps the result agrees
    // with the store.
    const Coins kept = std::clamp<Coins>(coins, 0, kMaxCoins);
    if (kept != coins) {
        engine::log::warn("coins: a balance of ", coins, " is kept as ", kept, " (at most ",
                          kMaxCoins, ", never below 0)");
    }
    prefs().setInt(Constants::KEY_PLAYER_COIN, static_cast<int>(kept));
    return kept;
}

Coins addCoins(Coins balance, Coins amount) {
    // Both stay far inside the 64-bit range, so the sum is exact before it is bounded.
    const Coins a = std::clamp<Coins>(balance, 0, kMaxCoins);
    // The amount may be negative: a balance of 10 and an amount of -25 give -15, which is returned
    // as 0.
    const Coins b = std::clamp<Coins>(amount, -kMaxCoins, kMaxCoins);
    return std::clamp<Coins>(a + b, 0, kMaxCoins);
}

// Both bounds are included. The default is returned as given, without being checked against them.
int readStoredInt(const std::string& key, int def, int lo, int hi) {
    const auto type = prefs().typeOf(key);
    if (!type) return def;
    if (*type == Type::Int) {
        const int v = prefs().getInt(key);
        if (v >= lo && v <= hi) return v;
    }
    return refused(key, def, range(lo, hi));
}

// For settings whose valid values are separate numbers rather than a range; the log line lists the
// allowed ones.
int readStoredChoice(const std::string& key, int def, std::initializer_list<int> allowed) {
    const auto type = prefs().typeOf(key);
    if (!type) return def;
    if (*type == Type::Int) {
        const int v = prefs().getInt(key);
        if (std::find(allowed.begin(), allowed.end(), v) != allowed.end()) return v;
    }
    std::string wanted = "one of";
    for (int a : allowed) wanted += " " + std::to_string(a);
    return refused(key, def, wanted);
}

bool readStoredSwitch(const std::string& key, bool def) {
    const auto type = prefs().typeOf(key);
    if (!type) return def;
    // Switches are stored as text, so an int 1 under the key is refused just like an unknown word.
    if (*type == Type::String) {
        const std::string v = prefs().getString(key);
        if (v == Constants::TRUE_INT) return true;
        if (v == Constants::FALSE_INT) return false;
    }
    // Called for its log line alone. The default is passed in its stored form so the line shows it
    // the way the store would hold it.
    refused(key, def ? Constants::TRUE_INT : Constants::FALSE_INT, "\"1\" or \"0\"");
    return def;
}

std::string readStoredText(const std::string& key, const std::string& def) {
    const auto type = prefs().typeOf(key);
    if (!type) return def;
    // Any text is accepted, the empty one included; only an int or a float under the key is
    // refused.
    if (*type == Type::String) return prefs().getString(key);
    return refused(key, def, "text");
}

}  // namespace quorvel
