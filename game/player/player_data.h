#pragma once
// The player record: name, avatar and coins, held by the menu hub and kept in the preference
// store under separate keys. The stored values are the authority; every coin operation reads the
// store first.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quorvel {

struct PlayerData {
    std::string playerName;
    std::string guestName;
    std::string playerAvatar;
    std::string guestAvatar;
    float playerCoin = 0.0f;
    float playerToken = 0.0f;
    float playerCurrentExp = 0.0f;
    float targetExp = 0.0f;
    int playerLevel = 0;

    void GetUserCoin();
    void GainCoin(float coinAmount);
    bool LoseCash(float amount);
    std::string GetPlayerName();
    void SetPlayerName(const std::string& name);
    static std::string getRandomName();
    std::string GetPlayerAvatar();
    void SetPlayerAvatar(const std::string& avatar);
    std::string GetGuestAvatar();

    // The whole record as one JSON object, members in the order of the fields above.
    std::string toJson() const;
    // Field by field by name; members that are missing or of the wrong type keep their value.
    static PlayerData fromJson(const std::string& text, bool* ok = nullptr);
};

}  // namespace quorvel
