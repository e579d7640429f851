#pragma once
// The advertising hub: created once, kept across scene loads, found under the object name
// "AdsController". It starts the SDK, requests every ad kind and offers the placements that the
// match and the menus call.
//
//   if (auto* ads = crossScene().adsController()) ads->onTurnGiven(!striker->isControllerAI,
//   online); ads->rewardedAds->ShowAd([this](AD_STATUS s) { ... }, &object());
//
// Placements (interstitials only on a phone with its SDK; see ad_sdk.h):
//   onMatchStart(n)   n matches started before this one: n > 2 and ad_Start "1" → interstitial
//   onTurnGiven(h, o) the turn cadence, human shooters only: counter ≥ limit → interstitial,
//                     else counter + 1 (the counter lives across matches in LocalStorage)
//   onMatchEnd()      ad_End "1" → interstitial
//   onLeaveMatch()    always an interstitial
//   showExitPopupAds / hideExitPopupAds: the square banner (and an interstitial) with the exit
//   popup
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/player/cross_scene.h"
#include "game/services/ads_config.h"

namespace quorvel {

class AdPlaceholderView;
class BannerAd;
class FullAd;
class FullAd_Reward;
class RewardedAds;
class SquareBanner;

class AdsController : public engine::Component {
  public:
    Ads_Config ads_Config_Android = Ads_Config::android();
    Ads_Config ads_Config_iPhone = Ads_Config::iPhone();
    Ads_Config adsConfig;  // the one in use

    // Set in the hub's builder.
    SquareBanner* squareBanner = nullptr;
    BannerAd* stripeBanner = nullptr;
    FullAd* fullAds = nullptr;
    RewardedAds* rewardedAds = nullptr;
    FullAd_Reward* fullAds_Reward = nullptr;
    std::vector<std::string> testDeviceIds;

    void InitializeAds();
    void OnInitializationComplete();
    void requestConfiguration();

    // ---- placements ----
    // Whether an interstitial was asked for.
    bool onMatchStart(int matchesStartedBefore);
    // Every time a striker is given the turn; the computer's turns do not count.
    void onTurnGiven(bool humanShooter, bool onlineMatch);
    bool onMatchEnd();
    void onLeaveMatch();
    void showExitPopupAds();
    void hideExitPopupAds();
    // The human turns a cadence interstitial waits for: ad_Turns, or ad_Turns_Online online.
    int turnLimit(bool onlineMatch) const;

    ~AdsController() override;
    void awake() override;
    void onDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the SDK's completion
};

}  // namespace quorvel
