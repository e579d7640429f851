/*
 * Gives a failed level one last way out. Showing the offer starts a countdown that update() runs
 * down; a tap with an ad ready stops it and leaves the decision to the ad's report. Accepting and
 * refusing both pass through hideReviveView(), which clears shown_, so a later report, tap or key
 * press finds the offer closed and does nothing.
 */
#include "game/match/revive_offer.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/challenge_top_bar.h"
#include "game/common/scene_flow.h"
#include "game/match/game_manager.h"
#include "game/match/match_end.h"
#include "game/player/cross_scene.h"
#include "game/player/match_clock.h"
#include "game/services/ads_controller.h"
#include "game/services/rewarded_ads.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
RewardedAds* rewarded() {
    return crossScene().adsController() ? crossScene().adsController()->rewardedAds : nullptr;
}
PopupManager* popups() {
    return crossScene().menus().popups;
}
}  // namespace

bool ReviveOffer::canOffer() {
    RewardedAds* ads = rewarded();
    return !ads || ads->CheckLoaded();
}

void ReviveOffer::showReviveView() {
    timeLeft = kReviveTime;
    shown_ = true;
    // Paired with the release in hideReviveView(): closing the offer any other way would leave the
    // match's time held.
    crossScene().matchClock().hold(TimeHold::ReviveOffer);
    waitingForAd_ = false;
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(loseReviveBg);
    else if (loseReviveBg)
        loseReviveBg->setActive(true);
    isFailedTimerWorking = true;
    if (loseReviveBg)
        crossScene().popups().opened(*loseReviveBg, [this] { reviveFailedGameover(); });
    showTimeLeft();
}

void ReviveOffer::hideReviveView() {
    shown_ = false;
    crossScene().matchClock().release(TimeHold::ReviveOffer);
    if (loseReviveBg) crossScene().popups().closed(*loseReviveBg);
    // Gone at once: the board goes on, or the result scene loads, under it.
    if (loseReviveBg) loseReviveBg->setActive(false);
}

void ReviveOffer::clickedRevive() {
    // Without the second test, another tap during the ad would ask for a second one.
    if (!shown_ || waitingForAd_) return;
    RewardedAds* ads = rewarded();
    if (!ads) {
        OnRewardedSuccess();
        return;
    }
    if (!ads->CheckLoaded()) return;
    timeLeft = kReviveTime;
    isFailedTimerWorking = false;
    waitingForAd_ = true;
    ads->ShowAd(
        [this](AD_STATUS status) {
            waitingForAd_ = false;
            if (status == AD_STATUS::COMPLETED)
                OnRewardedSuccess();
            else
                OnRewardedFailure();
        },
        &object());
}

void ReviveOffer::OnRewardedSuccess() {
    // A reward reported after the offer has closed must not bring back a match that has already
    // ended.
    if (!shown_) return;
    hideReviveView();
    isFailedTimerWorking = false;
    if (gameManager) gameManager->continueAfterRevive(kRevivedLives);
}

void ReviveOffer::OnRewardedFailure() {
    reviveFailedGameover();
}

void ReviveOffer::reviveFailedGameover() {
    // The button, the back key, the ad's report and the timeout can all arrive here; the first
    // clears shown_, so the result screen is asked for once.
    if (!shown_) return;
    isFailedTimerWorking = false;
    hideReviveView();
    matchEnd::checkAndShowEndAd();
    matchEnd::showGameOverScreen();
}

void ReviveOffer::update() {
    if (!isFailedTimerWorking) return;
    // Tested before time is taken off, so the frame that reaches zero still shows 0 and an empty
    // ring; the next one that runs closes the offer.
    if (timeLeft <= 0.0f) {
        isFailedTimerWorking = false;
        reviveFailedGameover();
        return;
    }
    // The board stands still behind the offer, so its countdown runs on real time; it waits while
    // the player cannot see it (the app in the background, the how-to-play pages over it).
    engine::Runtime& rt = engine::Runtime::instance();
    if (rt.platform && !rt.platform->isFocused()) return;
    if (crossScene().matchClock().isHeldBy(TimeHold::HowToPlay)) return;
    timeLeft -= rt.time().unscaledDeltaTime;
    showTimeLeft();
}

void ReviveOffer::showTimeLeft() {
    // Whole seconds cut toward zero, so the 6 s read 5 from the moment the offer opens.
    const int shown = std::clamp(static_cast<int>(timeLeft), 0, static_cast<int>(kReviveTime) - 1);
    if (reviveTimerValue) reviveTimerValue->text = std::to_string(shown);
    // The ring takes the uncut time and so moves between the numbers: at 4.5 s the text reads 4
    // and the fill is 0.75.
    if (timerRunningProgress)
        timerRunningProgress->fillAmount = std::clamp(timeLeft / kReviveTime, 0.0f, 1.0f);
}

}  // namespace quorvel
