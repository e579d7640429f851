/*
 * Reads and writes the player's name, avatar and coins in the preference store, with the struct's
 * fields as a copy that the getters refresh. Coin changes start from the stored balance and put
 * the bounded result in both places. A name or avatar is drawn at random and saved the first time
 * it is asked for. toJson and fromJson work on the fields alone and never touch the store.
 */
#include "game/player/player_data.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"

namespace quorvel {
namespace {
engine::PrefStore& prefs() {
    return crossScene().prefs();
}
engine::Random& rng() {
    return engine::Runtime::instance().random();
}
// The default handed to the store, so a stored "-" also counts as no value and is replaced by a
// random one.
constexpr const char* kNone = "-";
}  // namespace

void PlayerData::GetUserCoin() {
    playerCoin = storedCoins();
}

void PlayerData::GainCoin(Coins coinAmount) {
    // addCoins has already bounded the sum, so storeCoins saves it unchanged and a gain past
    // kMaxCoins is dropped without a warning.
    playerCoin = storeCoins(addCoins(storedCoins(), coinAmount));
}

bool PlayerData::LoseCash(Coins amount) {
    // Refreshed even when the purchase is refused: with 100 stored, a cost of 150 returns false,
    // leaves the store alone and sets playerCoin to 100. A cost of exactly 100 succeeds and leaves
    // 0.
    playerCoin = storedCoins();
    if (amount > playerCoin) return false;
    playerCoin = storeCoins(playerCoin - amount);
    return true;
}

std::string PlayerData::GetPlayerName() {
    playerName = prefs().getString(Constants::KEY_PLAYER_NAME, kNone);
    if (playerName == kNone) {
        playerName = getRandomName();
        prefs().setString(Constants::KEY_PLAYER_NAME, playerName);
    }
    return playerName;
}

void PlayerData::SetPlayerName(const std::string& name) {
    // Only the store changes here; the playerName field keeps its old text until GetPlayerName
    // runs.
    prefs().setString(Constants::KEY_PLAYER_NAME, name);
}

std::string PlayerData::getRandomName() {
    // The last word of each list is never drawn: the draw stops short of the last position.
    const int first = rng().range(0, static_cast<int>(Constants::namesFirst.size()) - 1);
    const int last = rng().range(0, static_cast<int>(Constants::namesLast.size()) - 1);
    return std::string(Constants::namesFirst[static_cast<std::size_t>(first)]) +
           Constants::namesLast[static_cast<std::size_t>(last)];
}

std::string PlayerData::GetPlayerAvatar() {
    playerAvatar = prefs().getString(Constants::KEY_PLAYER_AVATAR, kNone);
    if (playerAvatar == kNone) {
        // The upper bound is left out, as in getRandomName, so the avatar is "1" to "9".
        playerAvatar = std::to_string(rng().range(1, 10));
        prefs().setString(Constants::KEY_PLAYER_AVATAR, playerAvatar);
    }
    return playerAvatar;
}

void PlayerData::SetPlayerAvatar(const std::string& avatar) {
    prefs().setString(Constants::KEY_PLAYER_AVATAR, avatar);
}

std::string PlayerData::GetGuestAvatar() {
    // Never stored, so each call draws a new avatar and may repeat the last one.
    guestAvatar = std::to_string(rng().range(1, 10));
    return guestAvatar;
}

std::string PlayerData::toJson() const {
    nlohmann::ordered_json j;
    j["playerName"] = playerName;
    j["guestName"] = guestName;
    j["playerAvatar"] = playerAvatar;
    j["guestAvatar"] = guestAvatar;
    j["playerCoin"] = playerCoin;
    j["playerToken"] = playerToken;
    j["playerCurrentExp"] = playerCurrentExp;
    j["targetExp"] = targetExp;
    j["playerLevel"] = playerLevel;
    return j.dump();
}

PlayerData PlayerData::fromJson(const std::string& text, bool* ok, std::string* why) {
    PlayerData d;
    // Returns a fresh record rather than d, which may be half filled by the time a member fails.
    auto fail = [&](std::string reason) {
        if (ok) *ok = false;
        if (why) *why = std::move(reason);
        return PlayerData{};
    };
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object either, so this one test covers both cases.
    if (!j.is_object()) return fail("not a JSON object");
    auto str = [&](const char* k, std::string& out) {
        auto it = j.find(k);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    // A number a float holds: 1e300 would be an infinite purse.
    auto num = [&](const char* k, float& out) {
        auto it = j.find(k);
        if (it == j.end() || !it->is_number()) return false;
        const double v = it->get<double>();
        // Written as a negated comparison so that a NaN fails too. The check must come before the
        // cast, which is undefined for a double outside float's range.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(v);
        return true;
    };
    // A balance the game can hold: a whole number of coins within 0..kMaxCoins (an earlier
    // build wrote it as a float, 2000.0).
    auto coins = [&](const char* k, Coins& out) {
        auto it = j.find(k);
        if (it == j.end() || !it->is_number()) return false;
        const double v = it->get<double>();
        // 2000 and 2000.0 pass, while 2000.5 fails the floor test and -1 the range test.
        if (!(v >= 0.0 && v <= static_cast<double>(kMaxCoins)) || v != std::floor(v)) return false;
        out = static_cast<Coins>(v);
        return true;
    };
    const bool all = str("playerName", d.playerName) && str("guestName", d.guestName) &&
                     str("playerAvatar", d.playerAvatar) && str("guestAvatar", d.guestAvatar) &&
                     coins("playerCoin", d.playerCoin) && num("playerToken", d.playerToken) &&
                     num("playerCurrentExp", d.playerCurrentExp) && num("targetExp", d.targetExp);
    if (!all) return fail("a member is missing, of the wrong type or out of range");
    auto level = j.find("playerLevel");
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and pass. A level written as 7.0 is a float to the parser and is
    // refused, unlike a coin balance.
    if (level == j.end() || !level->is_number_integer() ||
        (level->is_number_unsigned()
             ? level->get<std::uint64_t>() > INT_MAX
             : level->get<std::int64_t>() < INT_MIN || level->get<std::int64_t>() > INT_MAX))
        return fail("\"playerLevel\" is missing or not a whole number");
    d.playerLevel = static_cast<int>(level->get<std::int64_t>());
    if (ok) *ok = true;
    return d;
}

}  // namespace quorvel
