/*
 * Loads an interstitial and shows it when a placement asks. RequestAd has to run first: until it
 * sets created_, neither LoadAd nor ShowAd loads or shows anything. Both of them end in showReady
 * when an ad is ready, and the close or show-failure event leads back to LoadAd for the next one.
 */
#include "game/services/full_ad.h"

#include "engine/core/log.h"
#include "engine/platform/ad_service.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/services/ad_sdk.h"

namespace quorvel {

void FullAd::awake() {
    if (engine::AdService* ads = adService())
        events_ = ads->onEvent([this](engine::AdKind kind, engine::AdEvent event) {
            if (kind != engine::AdKind::Interstitial) return;
            // A failed load is not retried here: the next ShowAd's reload does that.
            if (event == engine::AdEvent::Closed || event == engine::AdEvent::FailedToShow)
                LoadAd();
        });
}

void FullAd::RequestAd() {
    if (!adSdkPresent()) return;
    engine::log::debug("ads: requesting the interstitial ", unitId);
    created_ = true;
    LoadAd();
}

void FullAd::LoadAd() {
    if (!adSdkPresent() || !created_) return;
    engine::AdService& ads = *adService();
    if (ads.isLoaded(engine::AdKind::Interstitial))
        showReady();
    else
        ads.load(engine::AdKind::Interstitial);
}

void FullAd::ShowAd() {
    cancelInvoke(&FullAd::ShowAd);
    if (!adSdkPresent() || !created_) return;
    if (!adService()->isLoaded(engine::AdKind::Interstitial)) {
        // This is a second chance as well as a reload: if the ad arrives 0.4 s after this call,
        // LoadAd finds it loaded at 1 s and shows it then.
        invoke(&FullAd::LoadAd, 1.0f);
        return;
    }
    showReady();
}

void FullAd::showReady() {
    engine::AdService& ads = *adService();
    if (ads.isShowing(engine::AdKind::Interstitial)) return;
    // Whichever placement shows it, the turn cadence starts counting again from here.
    if (ads.show(engine::AdKind::Interstitial)) crossScene().localStorage().showAdInGameCounter = 0;
}

// Does not look at created_, so true before RequestAd does not mean that ShowAd would show
// anything.
bool FullAd::CheckLoaded() const {
    if (!adSdkPresent()) return true;
    return adService()->isLoaded(engine::AdKind::Interstitial);
}

}  // namespace quorvel
