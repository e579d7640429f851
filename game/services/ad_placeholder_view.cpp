/*
 * Polls the ad service in lateUpdate and switches the assigned objects to match, skipping those
 * left null. The full-screen kind found there stays in showingKind_, which closeShowingAd() later
 * uses to tell the service which ad to close. With no service, or one that is not available,
 * everything is hidden.
 */
#include "game/services/ad_placeholder_view.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/ui/text.h"
#include "game/services/ad_sdk.h"

namespace quorvel {

using engine::AdKind;

namespace {
void show(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void AdPlaceholderView::lateUpdate() {
    engine::AdService* ads = adService();
    const bool sdk = ads && ads->isAvailable();
    show(bannerStrip, sdk && ads->isShowing(AdKind::Banner));
    show(squareBanner, sdk && ads->isShowing(AdKind::SquareBanner));

    // If several kinds showed at once, the last in the list would win.
    int kind = -1;
    if (sdk)
        for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial})
            if (ads->isShowing(k)) kind = static_cast<int>(k);
    // A new kind restarts the count at zero; time is added only from the next frame on.
    if (kind != showingKind_) {
        showingKind_ = kind;
        shownFor_ = 0.0f;
        if (cardKindText && kind >= 0) {
            const bool rewarded = static_cast<AdKind>(kind) != AdKind::Interstitial;
            cardKindText->text =
                rewarded ? "Watch to the end for your reward" : "Simulated interstitial";
        }
    } else if (kind >= 0) {
        shownFor_ += engine::Runtime::instance().time().unscaledDeltaTime;
    }
    show(fullScreenCard, kind >= 0);
    show(closeButton, kind >= 0 && shownFor_ >= CLOSE_BUTTON_DELAY);
    if (cardTimerText && kind >= 0) {
        // Rounded up: after 0.5 s the text says 2, after 1.5 s it says 1, and at 2 s it empties as
        // the button appears.
        const int left = static_cast<int>(std::ceil(CLOSE_BUTTON_DELAY - shownFor_));
        const std::string t = left > 0 ? "Close in " + std::to_string(left) : "";
        if (cardTimerText->text != t) cardTimerText->text = t;
    }
}

void AdPlaceholderView::closeShowingAd() {
    engine::AdService* ads = adService();
    if (!ads || showingKind_ < 0) return;
    ads->close(static_cast<AdKind>(showingKind_));
}

}  // namespace quorvel
