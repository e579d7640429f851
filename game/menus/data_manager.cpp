#include "game/menus/data_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"

namespace quorvel {

DataManager* DataManager::Instance = nullptr;

void DataManager::awake() {
    if (Instance && Instance != this) {
        engine::Runtime::instance().destroy(object());
        return;
    }
    Instance = this;
    engine::Runtime::instance().dontDestroyOnLoad(object());
    LoadPlayerData();
}

// Scenes torn down with the program end without onDestroy; the hub must not outlive its object.
DataManager::~DataManager() {
    if (Instance == this) Instance = nullptr;
}

void DataManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DataManager::LoadPlayerData() {
    const std::string stored = engine::PrefStore::instance().getString(Constants::KEY_PLAYER_DATA, "");
    bool ok = false;
    if (!stored.empty()) {
        playerData = PlayerData::fromJson(stored, &ok);
        if (ok) return;
    }
    // A first start, or a stored record that cannot be read: the separate keys hold the truth.
    playerData = PlayerData{};
    playerData.GetUserCoin();
    playerData.GetPlayerName();
    playerData.GetPlayerAvatar();
}

void DataManager::SavePlayerData() {
    engine::PrefStore::instance().setString(Constants::KEY_PLAYER_DATA, playerData.toJson());
}

std::string DataManager::getAvatarImageForIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(avatarsSpriteList.size())) return {};
    return avatarsSpriteList[static_cast<std::size_t>(index)];
}

}  // namespace quorvel
