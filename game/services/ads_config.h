#pragma once
// The advertising identifiers of one platform. They are configuration of the build, not game
// logic: the simulated SDK accepts any text, a real one needs the publisher's own units.
#include <string>

namespace quorvel {

struct Ads_Config {
    std::string appName;
    std::string _appId;
    std::string _bannerId;
    std::string _squareBannerId;
    std::string _interstitialId;
    std::string _rewardedId;
    std::string _openAdId;
    std::string _interstitial_RewardId;
    std::string _nativeAdId;

    static Ads_Config android();
    static Ads_Config iPhone();
};

}  // namespace quorvel
