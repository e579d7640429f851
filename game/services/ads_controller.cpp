#include "game/services/ads_controller.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/services/ad_sdk.h"
#include "game/services/app_controller.h"
#include "game/services/banner_ad.h"
#include "game/services/full_ad.h"
#include "game/services/full_ad_reward.h"
#include "game/services/rewarded_ads.h"
#include "game/services/square_banner.h"

namespace quorvel {

namespace {
// The remote values, or their defaults when the services hub is not there.
RemoteAdSettings remote() {
    return crossScene().appController() ? crossScene().appController()->adSettings()
                                        : RemoteAdSettings{};
}
}  // namespace

void AdsController::awake() {
    if (!crossScene().claimHub(*this)) {
        engine::Runtime::instance().destroy(object());
        return;
    }
    engine::Runtime::instance().dontDestroyOnLoad(object());
    // This build has no iPhone target: the Android units serve every platform.
    adsConfig = ads_Config_Android;
    // The SDK reports ready at a later frame, after the hub's builder has set the ad kinds.
    InitializeAds();
}

AdsController::~AdsController() {
    crossScene().releaseHub(*this);
}

void AdsController::onDestroy() {
    crossScene().releaseHub(*this);
}

void AdsController::InitializeAds() {
    engine::AdService* ads = adService();
    if (!ads || !adSdkPresent()) return;
    std::weak_ptr<bool> alive = alive_;
    ads->initialize([this, alive] {
        if (alive.lock()) OnInitializationComplete();
    });
}

void AdsController::OnInitializationComplete() {
    if (stripeBanner) stripeBanner->unitId = adsConfig._bannerId;
    if (squareBanner) squareBanner->unitId = adsConfig._squareBannerId;
    if (fullAds) fullAds->unitId = adsConfig._interstitialId;
    if (rewardedAds) rewardedAds->unitId = adsConfig._rewardedId;
    if (fullAds_Reward) fullAds_Reward->unitId = adsConfig._interstitial_RewardId;
    requestConfiguration();
    if (stripeBanner) stripeBanner->RequestAd();
    if (squareBanner) squareBanner->RequestAd();
    if (fullAds) fullAds->RequestAd();
    if (rewardedAds) rewardedAds->RequestAd();
    if (squareBanner) squareBanner->HideAd();
}

void AdsController::requestConfiguration() {
    // The simulated SDK has no targeting to set; the log keeps what a real one would be told.
    engine::log::debug("ads: request configuration: content rating MA, not child-directed, ",
                       testDeviceIds.size(), " test devices");
}

bool AdsController::onMatchStart(int matchesStartedBefore) {
    if (matchesStartedBefore <= 2 || remote().ad_Start != Constants::TRUE_INT || !fullAds)
        return false;
    fullAds->ShowAd();
    return true;
}

int AdsController::turnLimit(bool onlineMatch) const {
    return onlineMatch ? remote().ad_Turns_Online : remote().ad_Turns;
}

void AdsController::onTurnGiven(bool humanShooter, bool onlineMatch) {
    if (!humanShooter || !adSdkPresent() || !fullAds) return;
    auto& ls = crossScene().localStorage();
    // An unready ad leaves the counter where it is: the next human turn tries again.
    if (ls.showAdInGameCounter >= turnLimit(onlineMatch))
        fullAds->ShowAd();
    else
        ++ls.showAdInGameCounter;
}

bool AdsController::onMatchEnd() {
    if (remote().ad_End != Constants::TRUE_INT || !fullAds) return false;
    fullAds->ShowAd();
    return true;
}

void AdsController::onLeaveMatch() {
    if (fullAds) fullAds->ShowAd();
}

void AdsController::showExitPopupAds() {
    if (squareBanner) squareBanner->ShowAd();
    if (fullAds) fullAds->ShowAd();
}

void AdsController::hideExitPopupAds() {
    if (squareBanner) squareBanner->HideAd();
}

}  // namespace quorvel
