/*
 * Passes requests for the two banner kinds to the ad service, and does nothing when no SDK is
 * present. The strip is shown as part of its request, while the square banner is loaded hidden and
 * waits for its own ShowAd.
 */
#include "game/services/banner_ad.h"

#include "engine/core/log.h"
#include "engine/platform/ad_service.h"
#include "game/services/ad_sdk.h"
#include "game/services/square_banner.h"

namespace quorvel {

void BannerAd::RequestAd() {
    if (!adSdkPresent()) return;
    // unitId goes only into the log here; the service is told just the kind.
    engine::log::debug("ads: requesting the banner ", unitId);
    adService()->load(engine::AdKind::Banner);
    // It goes on screen as soon as it has loaded and stays there.
    adService()->show(engine::AdKind::Banner);
}

void BannerAd::ShowAd() {
    if (adSdkPresent()) adService()->show(engine::AdKind::Banner);
}

void BannerAd::HideAd() {
    if (adSdkPresent()) adService()->hide(engine::AdKind::Banner);
}

void SquareBanner::RequestAd() {
    if (!adSdkPresent()) return;
    engine::log::debug("ads: requesting the square banner ", unitId);
    // Hidden first, so that loading does not put it on screen before ShowAd asks.
    adService()->hide(engine::AdKind::SquareBanner);
    adService()->load(engine::AdKind::SquareBanner);
}

void SquareBanner::ShowAd() {
    if (adSdkPresent()) adService()->show(engine::AdKind::SquareBanner);
}

void SquareBanner::HideAd() {
    if (adSdkPresent()) adService()->hide(engine::AdKind::SquareBanner);
}

}  // namespace quorvel
