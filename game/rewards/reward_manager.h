#pragma once
// The rewards popup of the home menus: five reward cards. Card 1 pays 500 coins for free once
// every 3 hours; cards 2 to 5 pay 1000, 2000, 5000 and 10000 coins one after the other, each for
// a rewarded ad watched to its end, and reopen together 24 hours after the first of them was
// collected.
//
// A collection writes the coins, the card's claimed mark and its claim time in one preference
// store transaction, so a kill at any moment keeps all three or none of them.
//
// Lives on an always-active object beside the popup (the count-down lines run every frame), on
// the menu hub's popups root, so it survives scene loads with the hub.
#include <array>
#include <chrono>
#include <string>

#include "engine/core/component.h"
#include "game/common/enums.h"
#include "game/rewards/reward_item.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace quorvel {

class PopupManager;
class TimerMasterController;

class RewardManager : public engine::Component {
  public:
    static constexpr int kCards = 5;
    static constexpr std::array<int, kCards> kAmounts{500, 1000, 2000, 5000, 10000};
    static constexpr float kInAppTimerMax = 250.0f;  // seconds between two free collections
    static constexpr const char* kDeniedText = "Invalid Request Denied!";
    static constexpr const char* kWatchFullText = "Please Watch Complete Video to Collect Reward";

    engine::Object* rewardsView = nullptr;  // the popup
    std::array<RewardItem, kCards> rewardItemsList{};
    TimerMasterController* timerMasterController = nullptr;
    engine::Text* dailyTimerText = nullptr;
    bool isViewOpen = false;
    int lastRewardClickedIndex = -1;            // the ad card waiting for its ad's result
    engine::Object* coinLayer = nullptr;        // where flying coins are made (over the popups)
    engine::Object* coinDestination = nullptr;  // where they fly to
    PopupManager* popupManager = nullptr;

    void showRewardsView();
    void showRewardViewPart2();
    void hideRewardsView();
    void setupRewardsView();
    void setRewardCardView(int index);
    void rewardCardAction(int index);
    void OnRewardedSuccess();
    void OnRewardedFailure();
    void flyCoins(engine::Object& source, engine::Object& destination);

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;

  private:
    bool isCollected(int index) const;
    int cardAmount(int index) const;
    void banner(const std::string& text);
    // A card marked collected whose claim time is missing or damaged reopens: the mark and the
    // time are written together, so only a damaged store can part them.
    void reopenCardsWithoutClaimTime();
    engine::AudioSource* audioSource = nullptr;
    engine::AudioClip* coinsCollected = nullptr;
};

}  // namespace quorvel
