#pragma once
// The rewarded interstitial: the same once-per-showing answer as RewardedAds. No placement of the
// game shows it yet; it is here for the placements that will.
#include <string>

#include "engine/core/component.h"
#include "engine/platform/listener_list.h"
#include "game/services/ad_status_report.h"

namespace engine {
enum class AdEvent;
}

namespace quorvel {

class FullAd_Reward : public engine::Component {
  public:
    std::string unitId;  // from the hub's Ads_Config

    void RequestAd();
    void ShowAd(AdCallback callback, const engine::Object* owner = nullptr);

    void awake() override;

  private:
    void onAdEvent(engine::AdEvent event);

    AdStatusReport action;
    engine::Subscription events_;
};

}  // namespace quorvel
