/*
 * Plays a rewarded interstitial and gives its requester one result through action. ShowAd stores
 * the callback there, and the ad service's events, filtered by kind in awake, later become the
 * status it hears. A reward or a close also requests the next ad.
 */
#include "game/services/full_ad_reward.h"

#include "engine/core/log.h"
#include "engine/platform/ad_service.h"
#include "game/services/ad_sdk.h"

namespace quorvel {

using engine::AdEvent;
using engine::AdKind;

void FullAd_Reward::awake() {
    if (engine::AdService* ads = adService())
        events_ = ads->onEvent([this](AdKind kind, AdEvent event) {
            if (kind == AdKind::RewardedInterstitial) onAdEvent(event);
        });
}

void FullAd_Reward::RequestAd() {
    // Drops the delayed call that ShowAd may have queued, since this request takes its place.
    cancelInvoke(&FullAd_Reward::RequestAd);
    if (!adSdkPresent()) return;
    engine::log::debug("ads: requesting the rewarded interstitial ", unitId);
    adService()->load(AdKind::RewardedInterstitial);
}

void FullAd_Reward::ShowAd(AdCallback callback, const engine::Object* owner) {
    if (!adSdkPresent()) {
        // A local report answers before ShowAd returns and leaves action untouched, so the caller
        // must be ready for its callback by then.
        AdStatusReport now;
        now.begin(std::move(callback), owner);
        now.report(AD_STATUS::COMPLETED);
        return;
    }
    engine::AdService& ads = *adService();
    // While an earlier showing still waits, a second request must not replace its callback; the
    // new callback is dropped unheard.
    if (action.waiting() || !ads.isLoaded(AdKind::RewardedInterstitial)) {
        invoke(&FullAd_Reward::RequestAd, 2.0f);
        return;
    }
    action.begin(std::move(callback), owner);
    if (!ads.show(AdKind::RewardedInterstitial)) {
        action.report(AD_STATUS::FAILED);
        RequestAd();
    }
}

void FullAd_Reward::onAdEvent(AdEvent e) {
    switch (e) {
        case AdEvent::Rewarded:
            action.report(AD_STATUS::COMPLETED);
            RequestAd();
            break;
        case AdEvent::Closed:
            // Dismissed: CLOSED unless the reward already answered; a new ad either way.
            action.report(AD_STATUS::CLOSED);
            RequestAd();
            break;
        case AdEvent::FailedToShow:
            action.report(AD_STATUS::FAILED);
            break;
        case AdEvent::FailedToLoad:
        case AdEvent::Loaded:
        case AdEvent::Opened:
            break;
    }
}

}  // namespace quorvel
