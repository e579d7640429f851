#pragma once
// The cross-scene state: what one scene decides and the next must know. Lives in memory only,
// reached through crossScene().localStorage() (game/player/cross_scene.h), from its first use
// until the process ends; nothing here is saved.
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "game/common/enums.h"

namespace quorvel {

struct LastGameInfo {
    GAME_MODE gameMode = GAME_MODE::PRACTICE;
    TURN wonIndex = TURN::PLAYER_1;
    int scoreP1 = -1;
    int scoreP2 = -1;
    int priceSpent = -1;
    int rewardGot = -1;
    int levelPlayed = -1;
    int starsEarned = -1;
    // What this match's end counted in the player's statistics, so a second end of the same
    // match (a failed level revived, then won) replaces it rather than counting twice.
    bool counted = false;
    bool countedWin = false;
    int streakBefore = 0;
    void resetGameInfo() { *this = LastGameInfo{}; }
};

struct OnlineRoomInfo {
    int roomId = -1;
    int roomCost = 0;
    int roomPrize = 0;
};

class LocalStorage {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    void resetLocalStorage();
    void setGameoverParams(GAME_MODE game_mode, TURN wonIndex, int scoreP1, int scoreP2, int price,
                           int reward, int levelPlayed, int starsEarned);

    // ---- stored accessors: one key each, read or written on every call ----
    int getTotalGamesPlayed() const;
    void incrementTotalGamesPlayed();
    bool isRatePending() const;
    void setRated();
    void setStartDate(const std::string& dateTime);
    std::optional<std::string> getStartDate() const;
    void setD0Logged(int v);
    void setD1Logged(int v);
    void setD7Logged(int v);
    void setD15Logged(int v);
    void setD30Logged(int v);
    int isDay0Logged() const;
    int isDay1Logged() const;
    int isDay7Logged() const;
    int isDay15Logged() const;
    int isDay30Logged() const;
    int getOpenCounter() const;
    void setOpenCounter(int v);
    void setRewardItemClaimed(const std::string& value, int index);
    std::string getRewardItemClaimed(int index) const;

    int selectedLevelTemp = 0;
    int selectedLevel = 0;
    GAME_MODE game_Mode = GAME_MODE::LOCAL;
    std::unique_ptr<LastGameInfo> lastGameInfo;  // none until the first result
    int showAdInGameCounter = 0;
    bool isFreeStyle = true;
    bool isOnlineMatch = false;
    std::unique_ptr<OnlineRoomInfo> roomSelected;  // none until a room is picked
    bool homeScreenShown = false;                  // the home scene has been up in this run
    // The opponent matchmaking found (a simulated room's made-up player, or the real one).
    std::string opponentName;
    int opponentAvatar = 0;  // its picture (avatarPicture)
    bool isFirstGame = false;
    bool isTutorialShowing = false;
    CONNECTION_STATE connectionState = CONNECTION_STATE::DISCONNECTED;
    bool hasOptedForOfflinePlay = false;
    std::optional<TimePoint> lostFocusDateTime;
    std::optional<TimePoint> gainFocusDateTime;
    bool matchTimeout = false;
    std::chrono::seconds dailyTimeSpan{0};
    std::chrono::seconds hourlyTimeSpan{0};
    float inAppTimer = 0.0f;
    bool statsDamageTold = false;         // a damaged statistics record is named once a run
    std::set<std::string> badStoredTold;  // stored numbers found bad, named once a run each
};

}  // namespace quorvel
