#pragma once
// The player record: name, avatar and coins, held by the menu hub and kept in the preference
// store under separate keys. The stored values are the authority; every coin operation reads the
// store first (checked, stored_numbers.h). Coins are whole numbers, exact up to kMaxCoins.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "game/player/stored_numbers.h"

namespace quorvel {

struct PlayerData {
    std::string playerName;
    std::string guestName;
    std::string playerAvatar;
    std::string guestAvatar;
    Coins playerCoin = 0;
    float playerToken = 0.0f;
    float playerCurrentExp = 0.0f;
    float targetExp = 0.0f;
    int playerLevel = 0;

    void GetUserCoin();
    void GainCoin(Coins coinAmount);
    bool LoseCash(Coins amount);
    std::string GetPlayerName();
    void SetPlayerName(const std::string& name);
    static std::string getRandomName();
    std::string GetPlayerAvatar();
    void SetPlayerAvatar(const std::string& avatar);
    std::string GetGuestAvatar();

    // The whole record as one JSON object, members in the order of the fields above.
    std::string toJson() const;
    // Field by field by name. Text that is not a JSON object, or a member that is missing or of
    // the wrong type, makes the whole record unreadable: *ok false, `why` says what was wrong and
    // the result is a new record. Logs nothing; the caller says it once.
    static PlayerData fromJson(const std::string& text, bool* ok = nullptr,
                               std::string* why = nullptr);
};

}  // namespace quorvel
