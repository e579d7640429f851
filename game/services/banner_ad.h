#pragma once
// The banner along the bottom of the screen: requested once the SDK is up and then on screen for
// the whole run.
#include <string>

#include "engine/core/component.h"

namespace quorvel {

class BannerAd : public engine::Component {
  public:
    std::string unitId;  // from the hub's Ads_Config

    void RequestAd();
    void ShowAd();
    void HideAd();
};

}  // namespace quorvel
