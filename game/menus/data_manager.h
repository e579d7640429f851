#pragma once
// The menu hub: created once, kept across scene loads, found under the object name
// "DataManager". It owns the player record and the panels that outlive a scene (the cheers
// callouts and the alert banner).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/player/player_data.h"

namespace quorvel {

class CheersManager;
class GameInfoBanner;
class PopupManager;

class DataManager : public engine::Component {
public:
    static DataManager* Instance;

    PlayerData playerData;
    std::vector<std::string> avatarsSpriteList;  // avatar pictures by index
    std::vector<std::string> usersList;          // pictures of simulated opponents
    std::string onlinePlayerName;
    int foundPlayerIndex = 0;

    CheersManager* cheersManager = nullptr;
    GameInfoBanner* alertBanner = nullptr;
    PopupManager* popupManager = nullptr;

    void LoadPlayerData();
    void SavePlayerData();
    std::string getAvatarImageForIndex(int index) const;

    ~DataManager() override;
    void awake() override;
    void onDestroy() override;
};

}  // namespace quorvel
