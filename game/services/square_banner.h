#pragma once
// The medium-rectangle banner at the top of the screen, shown only with the exit popup.
#include <string>

#include "engine/core/component.h"

namespace quorvel {

class SquareBanner : public engine::Component {
  public:
    std::string unitId;  // from the hub's Ads_Config

    // Loads it off screen: it waits for ShowAd.
    void RequestAd();
    void ShowAd();
    void HideAd();
};

}  // namespace quorvel
