#include "game/player/player_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"

namespace quorvel {
namespace {
engine::PrefStore& prefs() { return engine::PrefStore::instance(); }
engine::Random& rng() { return engine::Runtime::instance().random(); }
constexpr const char* kNone = "-";
}  // namespace

void PlayerData::GetUserCoin() {
    playerCoin = prefs().getFloat(Constants::KEY_PLAYER_COIN, static_cast<float>(Constants::DEFAULT_COINS));
}

void PlayerData::GainCoin(float coinAmount) {
    const float stored =
        prefs().getFloat(Constants::KEY_PLAYER_COIN, static_cast<float>(Constants::DEFAULT_COINS));
    const float sum = stored + coinAmount;
    prefs().setFloat(Constants::KEY_PLAYER_COIN, sum);
    playerCoin = sum;
}

bool PlayerData::LoseCash(float amount) {
    playerCoin = prefs().getFloat(Constants::KEY_PLAYER_COIN, static_cast<float>(Constants::DEFAULT_COINS));
    if (amount > playerCoin) return false;
    const float left = playerCoin - amount;
    prefs().setFloat(Constants::KEY_PLAYER_COIN, left);
    playerCoin = left;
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
        playerAvatar = std::to_string(rng().range(1, 10));
        prefs().setString(Constants::KEY_PLAYER_AVATAR, playerAvatar);
    }
    return playerAvatar;
}

void PlayerData::SetPlayerAvatar(const std::string& avatar) {
    prefs().setString(Constants::KEY_PLAYER_AVATAR, avatar);
}

std::string PlayerData::GetGuestAvatar() {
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

PlayerData PlayerData::fromJson(const std::string& text, bool* ok) {
    PlayerData d;
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        engine::log::warn("player record: stored \"", Constants::KEY_PLAYER_DATA,
                          "\" is not a JSON object; starting a new record");
        if (ok) *ok = false;
        return d;
    }
    auto str = [&](const char* k, std::string& out) {
        if (auto it = j.find(k); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    auto num = [&](const char* k, float& out) {
        if (auto it = j.find(k); it != j.end() && it->is_number()) out = it->get<float>();
    };
    str("playerName", d.playerName);
    str("guestName", d.guestName);
    str("playerAvatar", d.playerAvatar);
    str("guestAvatar", d.guestAvatar);
    num("playerCoin", d.playerCoin);
    num("playerToken", d.playerToken);
    num("playerCurrentExp", d.playerCurrentExp);
    num("targetExp", d.targetExp);
    if (auto it = j.find("playerLevel"); it != j.end() && it->is_number_integer())
        d.playerLevel = it->get<int>();
    if (ok) *ok = true;
    return d;
}

}  // namespace quorvel
