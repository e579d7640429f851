/*
 * Runs the reward cards from marks and claim times kept in storage. Opening the popup reloads the
 * claim times, and after a short delay setupRewardsView reopens cards whose period is over, then
 * redraws them. A tap enters rewardCardAction: card index 0 is paid at once, while the others wait
 * for an ad result, with lastRewardClickedIndex carrying the card across that wait. Both payment
 * paths write storage first and redraw from it afterwards, and update only refreshes the
 * count-down texts.
 */
#include "game/rewards/reward_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/coin_text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/player_data.h"
#include "game/player/sound_gate.h"
#include "game/rewards/coin_flyer.h"
#include "game/rewards/timer_master_controller.h"
#include "game/services/ads_controller.h"
#include "game/services/rewarded_ads.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void RewardManager::awake() {
    audioSource = &object().addComponent<engine::AudioSource>();
    coinsCollected = loadClip("Sounds/coin_sfx_1");
}

void RewardManager::start() {
    setupRewardsView();
}

bool RewardManager::isCollected(int index) const {
    return crossScene().localStorage().getRewardItemClaimed(index) == Constants::TRUE_INT;
}

// Needs an index of 0 to kCards - 1, as the array access is unchecked; both collection paths test
// the range first.
int RewardManager::cardAmount(int index) const {
    return kAmounts[static_cast<std::size_t>(index)];
}

void RewardManager::banner(const std::string& text) {
    if (GameInfoBanner* alerts = crossScene().menus().alerts) alerts->showInfoBannerWithText(text);
}

void RewardManager::showRewardsView() {
    if (timerMasterController) timerMasterController->getBonusClaimedTimes();
    // update writes this line only while an ad card is collected, so an old count-down would
    // otherwise stay on screen.
    if (dailyTimerText) dailyTimerText->text.clear();
    // A second call during the delay restarts it, so the popup is not set up and animated twice.
    cancelInvoke(&RewardManager::showRewardViewPart2);
    invoke(&RewardManager::showRewardViewPart2, 0.2f);
}

void RewardManager::showRewardViewPart2() {
    setupRewardsView();
    if (popupManager) popupManager->animatePopupTowardsScreen(rewardsView);
    if (rewardsView) crossScene().popups().opened(*rewardsView, [this] { hideRewardsView(); });
}

void RewardManager::hideRewardsView() {
    isViewOpen = false;
    if (popupManager) popupManager->animatePopupAwayFromScreen(rewardsView);
}

// Dereferences timerMasterController without a test, so the caller must have checked it.
void RewardManager::reopenCardsWithoutClaimTime() {
    const TimerMasterController& t = *timerMasterController;
    // Before loading, an empty date means "not read yet"; without this return, start() could
    // reopen cards that hold a good claim time.
    if (!t.claimTimesLoaded) return;
    auto& ls = crossScene().localStorage();
    if (isCollected(0) && !t.hourlyBonusDate) {
        engine::log::warn("rewards: card 1 is marked collected without a claim time; it reopens");
        ls.setRewardItemClaimed(Constants::FALSE_INT, 0);
    }
    // One daily claim time covers all the ad cards, so while it is present none of their marks is
    // orphaned.
    if (t.dailyBonusDate) return;
    for (int i = 1; i < kCards; ++i)
        if (isCollected(i)) {
            engine::log::warn("rewards: card ", i + 1,
                              " is marked collected without a daily claim time; it reopens");
            ls.setRewardItemClaimed(Constants::FALSE_INT, i);
        }
}

void RewardManager::setupRewardsView() {
    isViewOpen = true;
    auto& ls = crossScene().localStorage();
    if (timerMasterController) {
        // Decided on the clock as it reads now (it may have moved since the last frame).
        if (timerMasterController->isTimeValid) timerMasterController->refreshSpans();
        reopenCardsWithoutClaimTime();
        // Only TRUE clears the mark. ZERO, the state right after a claim, leaves the card
        // collected.
        if (timerMasterController->checkHourlyBonusAvailable() == TIMESTAMP_STATUS::TRUE)
            ls.setRewardItemClaimed(Constants::FALSE_INT, 0);
        if (timerMasterController->checkDailyBonusAvailable() == TIMESTAMP_STATUS::TRUE)
            crossScene().prefs().writeTogether([&] {
                for (int i = 1; i < kCards; ++i) ls.setRewardItemClaimed(Constants::FALSE_INT, i);
            });
    }
    // Must come before the buttons are enabled below, because setRewardCardView switches each one
    // off.
    for (int i = 0; i < kCards; ++i) setRewardCardView(i);
    if (RewardItem& first = rewardItemsList[0]; first.collectBtn)
        first.collectBtn->interactable = true;
    // Only the first uncollected ad card can be tapped: with indexes 1 and 2 collected, index 3 is
    // enabled and index 4 stays visible but inactive.
    for (int i = 1; i < kCards; ++i) {
        if (isCollected(i)) continue;
        if (engine::Button* b = rewardItemsList[static_cast<std::size_t>(i)].collectBtn)
            b->interactable = true;
        break;
    }
}

void RewardManager::setRewardCardView(int index) {
    RewardItem& card = rewardItemsList[static_cast<std::size_t>(index)];
    const bool collected = isCollected(index);
    if (card.collectBtn) {
        show(&card.collectBtn->object(), !collected);
        card.collectBtn->interactable = false;
    }
    show(card.collectedBtn, collected);
    // Payment uses the same cardAmount, so the text and the coins paid agree.
    if (card.txtCoinValue)
        card.txtCoinValue->text = coinText(static_cast<double>(cardAmount(index)));
    if (card.txtNumber) card.txtNumber->text = std::to_string(index + 1);
}

void RewardManager::rewardCardAction(int index) {
    if (index < 0 || index >= kCards) return;
    auto& ls = crossScene().localStorage();
    auto& prefs = crossScene().prefs();
    if (index == 0) {
        // The guard runs down in TimerMasterController::update, and a tap while it is above zero
        // pays nothing.
        if (ls.inAppTimer > 0.0f) {
            banner(kDeniedText);
            return;
        }
        ls.inAppTimer = kInAppTimerMax;
        prefs.setFloat(Constants::IN_APP_TIMER_KEY, ls.inAppTimer);
        const int amount = cardAmount(0);
        prefs.writeTogether([&] {
            crossScene().playerData().GainCoin(amount);
            ls.setRewardItemClaimed(Constants::TRUE_INT, 0);
            if (timerMasterController) timerMasterController->saveHourlyClaimedTime();
        });
        // Runs after the claim is saved: with the old claim time still in place, a finished period
        // would clear the mark just set.
        setupRewardsView();
        if (rewardItemsList[0].imgCoins && coinDestination)
            flyCoins(*rewardItemsList[0].imgCoins, *coinDestination);
        return;
    }
    // The ad callback receives only a status, so the card is remembered here until the result
    // arrives.
    lastRewardClickedIndex = index;
    AdsController* ads = crossScene().adsController();
    if (!ads || !ads->rewardedAds) {
        engine::log::warn("rewards: no advertising hub; reward card ", index + 1, " stays open");
        lastRewardClickedIndex = -1;
        return;
    }
    ads->rewardedAds->ShowAd(
        [this](AD_STATUS status) {
            if (status == AD_STATUS::COMPLETED)
                OnRewardedSuccess();
            else
                OnRewardedFailure();
        },
        &object());
}

void RewardManager::OnRewardedSuccess() {
    // Each result resets the index to -1, so a repeated success finds no card here and pays
    // nothing.
    if (lastRewardClickedIndex < 1 || lastRewardClickedIndex >= kCards) {
        lastRewardClickedIndex = -1;
        return;
    }
    const int index = lastRewardClickedIndex;
    const int amount = cardAmount(index);
    auto& ls = crossScene().localStorage();
    // The first ad card collected in a period starts it (or one collected once it is over);
    // the clock's elapsed time alone cannot tell, as a period restarted by a clock moved back
    // reads zero like a fresh claim.
    bool first = true;
    // With no other ad card collected, index 1 gives true; index 2 with index 1 already collected
    // gives false, and the running period keeps its claim time.
    for (int i = 1; i < kCards; ++i) first = first && (i == index || !isCollected(i));
    const bool startsPeriod =
        timerMasterController &&
        (first || timerMasterController->checkDailyBonusAvailable() == TIMESTAMP_STATUS::TRUE);
    // startsPeriod is worked out before this block because saveDailyClaimedTime resets the daily
    // span to zero. If the period ended during the ad and no new one were saved, setupRewardsView
    // would clear the mark just paid.
    crossScene().prefs().writeTogether([&] {
        crossScene().playerData().GainCoin(amount);
        ls.setRewardItemClaimed(Constants::TRUE_INT, index);
        if (startsPeriod) timerMasterController->saveDailyClaimedTime();
    });
    setupRewardsView();
    if (auto* from = rewardItemsList[static_cast<std::size_t>(index)].imgCoins;
        from && coinDestination)
        flyCoins(*from, *coinDestination);
    lastRewardClickedIndex = -1;
}

void RewardManager::OnRewardedFailure() {
    lastRewardClickedIndex = -1;
    banner(kWatchFullText);
}

void RewardManager::flyCoins(engine::Object& source, engine::Object& destination) {
    if (coinLayer)
        CoinFlyer::fly(*coinLayer, source, destination, COIN_FLYER_TYPE::COLLECTING_REWARD);
    // The sound does not depend on coinLayer, so it is still requested when no coins can be drawn.
    playOneShotAudio(audioSource, coinsCollected, 1.0f);
}

void RewardManager::update() {
    if (!isViewOpen) return;
    const auto& ls = crossScene().localStorage();
    // The span is the time elapsed, and DisplayTime turns it into time left: 3600 s of the 3 hours
    // reads "02:00:00".
    if (isCollected(0) && rewardItemsList[0].txtCollected)
        rewardItemsList[0].txtCollected->text =
            TimerMasterController::DisplayTime(ls.hourlyTimeSpan, TIME_TYPE::HOURLY);
    bool anyDaily = false;
    for (int i = 1; i < kCards; ++i) anyDaily = anyDaily || isCollected(i);
    if (anyDaily && dailyTimerText)
        dailyTimerText->text =
            "Resets in " + TimerMasterController::DisplayTime(ls.dailyTimeSpan, TIME_TYPE::DAILY);
}

void RewardManager::onApplicationFocus(bool focused) {
    // A period may have ended while the game was in the background. The visibility test matters
    // because setupRewardsView sets isViewOpen, which would start the count-downs for a closed
    // popup.
    if (focused && rewardsView && rewardsView->activeInHierarchy()) setupRewardsView();
}

}  // namespace quorvel
