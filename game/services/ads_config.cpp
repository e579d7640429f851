/*
 * Supplies one fixed set of ad identifiers per platform, returned by value so that a caller can
 * keep and change its own copy.
 */
#include "game/services/ads_config.h"

namespace quorvel {

// Placeholder units: the simulated SDK only logs them. A store build replaces these texts.
Ads_Config Ads_Config::android() {
    // Designated initializers must follow the order in which the struct declares its fields. A
    // field left out would still compile and be an empty string, so a new identifier has to be
    // added here and in iPhone().
    return {.appName = "Quorvel",
            ._appId = "quorvel-android-app",
            ._bannerId = "quorvel-android-banner",
            ._squareBannerId = "quorvel-android-square",
            ._interstitialId = "quorvel-android-interstitial",
            ._rewardedId = "quorvel-android-rewarded",
            ._openAdId = "quorvel-android-open",
            ._interstitial_RewardId = "quorvel-android-rewarded-interstitial",
            ._nativeAdId = "quorvel-android-native"};
}

Ads_Config Ads_Config::iPhone() {
    return {.appName = "Quorvel",
            ._appId = "quorvel-ios-app",
            ._bannerId = "quorvel-ios-banner",
            ._squareBannerId = "quorvel-ios-square",
            ._interstitialId = "quorvel-ios-interstitial",
            ._rewardedId = "quorvel-ios-rewarded",
            ._openAdId = "quorvel-ios-open",
            ._interstitial_RewardId = "quorvel-ios-rewarded-interstitial",
            ._nativeAdId = "quorvel-ios-native"};
}

}  // namespace quorvel
