#pragma once
// The full-screen interstitial. Every placement asks through ShowAd; an ad that is not ready is
// not waited for: a load starts a second later and the placement's moment has passed.
//
//   ShowAd, ready      → shown now; showAdInGameCounter = 0; a new load starts when it closes
//   ShowAd, not ready  → nothing shown; LoadAd 1 s later (which shows one that became ready)
//   no SDK             → nothing at all
#include <string>

#include "engine/core/component.h"
#include "engine/platform/listener_list.h"

namespace quorvel {

class FullAd : public engine::Component {
  public:
    std::string unitId;  // from the hub's Ads_Config

    void RequestAd();
    void LoadAd();
    void ShowAd();
    // An interstitial is ready (always true without an SDK: nothing is there to wait for).
    bool CheckLoaded() const;

    void awake() override;

  private:
    void showReady();

    bool created_ = false;  // RequestAd ran: the SDK's interstitial exists
    engine::Subscription events_;
};

}  // namespace quorvel
