/*
 * Loads rewarded ads and turns each showing into one status for whoever asked. ShowAd hands the
 * callback to action before it calls show, so an event that arrives from then on finds someone to
 * answer. onAdEvent reports the outcome and, after a reward or a close, loads the next ad. Without
 * an SDK, ShowAd answers from a local report and action stays unused.
 */
#include "game/services/rewarded_ads.h"

#include "engine/core/log.h"
#include "engine/platform/ad_service.h"
#include "game/services/ad_sdk.h"

namespace quorvel {

using engine::AdEvent;
using engine::AdKind;

void RewardedAds::awake() {
    if (engine::AdService* ads = adService())
        events_ = ads->onEvent([this](AdKind kind, AdEvent event) {
            if (kind == AdKind::Rewarded) onAdEvent(event);
        });
}

void RewardedAds::RequestAd() {
    if (!adSdkPresent()) return;
    engine::log::debug("ads: requesting the rewarded ad ", unitId);
    created_ = true;
    LoadAd();
}

void RewardedAds::LoadAd() {
    // Cancels the delayed load queued by ShowAd, so that a load started earlier for another reason
    // is not followed by that one.
    cancelInvoke(&RewardedAds::LoadAd);
    if (!adSdkPresent()) return;
    if (!adService()->isLoaded(AdKind::Rewarded)) adService()->load(AdKind::Rewarded);
}

bool RewardedAds::CheckLoaded() const {
    if (!adSdkPresent()) return true;
    return adService()->isLoaded(AdKind::Rewarded);
}

void RewardedAds::ShowAd(AdCallback callback, const engine::Object* owner) {
    if (!adSdkPresent()) {
        AdStatusReport now;
        now.begin(std::move(callback), owner);
        now.report(AD_STATUS::COMPLETED);
        return;
    }
    engine::AdService& ads = *adService();
    if (action.waiting() || !ads.isLoaded(AdKind::Rewarded)) {
        // Nothing to show (or one showing already on screen): the requester hears nothing.
        invoke(&RewardedAds::LoadAd, 2.0f);
        return;
    }
    action.begin(std::move(callback), owner);
    if (!ads.show(AdKind::Rewarded)) {
        action.report(AD_STATUS::FAILED);
        LoadAd();
    }
}

void RewardedAds::onAdEvent(AdEvent e) {
    switch (e) {
        case AdEvent::Rewarded:
            action.report(AD_STATUS::COMPLETED);
            LoadAd();
            break;
        case AdEvent::Closed:
            // After the reward this reports nothing more; it still loads the next ad.
            action.report(AD_STATUS::CLOSED);
            LoadAd();
            break;
        case AdEvent::FailedToShow:
            // Loads only if this event delivered the answer: when ShowAd's own failure branch
            // answered first, that branch asks for the load itself.
            if (action.report(AD_STATUS::FAILED)) LoadAd();
            break;
        case AdEvent::FailedToLoad:
            // Reaches a requester only while a showing waits; a load that fails in the background
            // has no callback to answer.
            action.report(AD_STATUS::FAILED);
            break;
        case AdEvent::Loaded:
        case AdEvent::Opened:
            break;
    }
}

}  // namespace quorvel
