#pragma once
// The rewarded ad: a revive or a reward card pays out only for an ad watched to its end.
//
// ShowAd(callback) and what the callback hears, once per showing:
//   no SDK                         → COMPLETED at once
//   SDK, no ad ready               → nothing; a load starts 2 s later
//   watched to the end             → COMPLETED (the close that follows adds nothing)
//   closed before the end          → CLOSED
//   failed to show, or failed load → FAILED while the showing still waits for its result
// A new ad is loaded after every report.
#include <string>

#include "engine/core/component.h"
#include "engine/platform/listener_list.h"
#include "game/services/ad_status_report.h"

namespace engine {
enum class AdEvent;
}

namespace quorvel {

class RewardedAds : public engine::Component {
  public:
    std::string unitId;  // from the hub's Ads_Config

    void RequestAd();
    void LoadAd();
    // A rewarded ad is ready to show (always true without an SDK: the reward needs none).
    bool CheckLoaded() const;
    // With an `owner`, the report is dropped if that object is gone when the ad ends.
    void ShowAd(AdCallback callback, const engine::Object* owner = nullptr);

    void awake() override;

  private:
    void onAdEvent(engine::AdEvent event);

    AdStatusReport action;
    bool created_ = false;
    engine::Subscription events_;
};

}  // namespace quorvel
