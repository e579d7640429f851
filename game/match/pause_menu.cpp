#include "game/match/pause_menu.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "game/board/edit_mode_manager.h"
#include "game/common/scene_flow.h"
#include "game/common/scene_names.h"
#include "game/match/game_manager.h"
#include "game/match/match_ads.h"
#include "game/match/remote_match.h"
#include "game/match/revive_offer.h"
#include "game/player/coin_text.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/match_clock.h"
#include "game/services/ad_sdk.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/settings_manager.h"

namespace quorvel {
namespace {
PopupManager* popups() {
    return crossScene().menus().popups;
}

// The how-to-play pages are the tutorial's, on the menu hub.
TutorialManager* tutorial() {
    return crossScene().menus().tutorial;
}

}  // namespace

void PauseMenu::showGamePaused() {
    if (!gamePausedPanel || shown_ || leaving_) return;
    shown_ = true;
    if (settings) settings->updateUI();
    if (pausedText) pausedText->text = mayHoldMatch() ? kWaitsText : kGoesOnText;
    // Face to face, the panel is turned to the shooter; so is the card of the popup they opened
    // (its scrim covers the screen whichever way).
    if (engine::Object* card = gamePausedPanel->findChild("Bg"); card && mainPanel)
        card->transform().setLocalEulerAngles(mainPanel->transform().localEulerAngles());
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(gamePausedPanel);
    else
        gamePausedPanel->setActive(true);
    crossScene().popups().opened(*gamePausedPanel, [this] { hideGamePaused(); });
    cancelInvoke(&PauseMenu::freezeMatch);
    // Already standing still (a replay, an ad): nothing is left to grow in front of.
    if (crossScene().matchClock().isHeld())
        freezeMatch();
    else
        invoke(&PauseMenu::freezeMatch, kFreezeDelay);
}

void PauseMenu::hideGamePaused() {
    if (!shown_) return;
    shown_ = false;
    thawMatch();
    if (gamePausedPanel) crossScene().popups().closed(*gamePausedPanel);
    if (PopupManager* pm = popups())
        pm->animatePopupAwayFromScreen(gamePausedPanel);
    else if (gamePausedPanel)
        gamePausedPanel->setActive(false);
}

void PauseMenu::freezeMatch() {
    cancelInvoke(&PauseMenu::freezeMatch);
    if (mayHoldMatch()) crossScene().matchClock().hold(TimeHold::PausePopup);
}

void PauseMenu::thawMatch() {
    cancelInvoke(&PauseMenu::freezeMatch);
    crossScene().matchClock().release(TimeHold::PausePopup);
}

void PauseMenu::showTutorialView() {
    hideGamePaused();
    TutorialManager* tm = tutorial();
    if (!tm) return;
    tm->showHowToPlay();
    // Turned as the pause card was, to the shooter who asked.
    if (mainPanel) tm->faceHowToPlay(mainPanel->transform().localEulerAngles());
}

namespace {
// The fee a simulated online room took for this match (real matches are friendly: none). Once
// the match is over it is settled (a win paid its prize with the winning pot): nothing is lost.
int feeAtStake(const GameManager* match) {
    const LocalStorage& ls = crossScene().localStorage();
    if (!ls.isOnlineMatch || !ls.roomSelected || (match && match->remote())) return 0;
    if (match && match->isMatchOver()) return 0;
    return ls.roomSelected->roomCost;
}
}  // namespace

void PauseMenu::homeButton() {
    if (leaving_) return;
    if (const int fee = feeAtStake(gameManager); fee > 0 && leaveQuestion) {
        if (leaveQuestionText)
            leaveQuestionText->text = "Your entry fee of " + coinText(fee) + " coins is lost.";
        if (PopupManager* pm = popups())
            pm->animatePopupTowardsScreen(leaveQuestion);
        else
            leaveQuestion->setActive(true);
        crossScene().popups().opened(*leaveQuestion, [this] { hideLeaveQuestion(); });
        return;
    }
    showHomeScene();
}

void PauseMenu::hideLeaveQuestion() {
    if (!leaveQuestion) return;
    crossScene().popups().closed(*leaveQuestion);
    if (PopupManager* pm = popups())
        pm->animatePopupAwayFromScreen(leaveQuestion);
    else
        leaveQuestion->setActive(false);
}

void PauseMenu::confirmLeave() {
    hideLeaveQuestion();
    showHomeScene();
}

void PauseMenu::showHomeScene() {
    if (leaving_) return;
    leaving_ = true;
    thawMatch();
    matchAds::onLeaveMatch();
    // Leaving a real match gives the seat up: the other player wins it.
    if (gameManager && gameManager->remote()) gameManager->remote()->leave();
    if (SceneFlow* flow = crossScene().menus().flow) {
        flow->showHomeScreen();
        return;
    }
    crossScene().localStorage().isOnlineMatch = false;
    if (engine::Runtime::instance().hasScene(scenes::kHome))
        engine::Runtime::instance().loadScene(scenes::kHome);
}

void PauseMenu::onApplicationFocus(bool focused) {
    if (!focused) pauseInBackground();
}

void PauseMenu::onApplicationPause(bool paused) {
    if (paused) pauseInBackground();
}

void PauseMenu::pauseInBackground() {
    // A phone app sent to the background: a match nobody is looking at waits for its player, and
    // finds the pause popup when they come back. Online the other side does not wait.
    if (leaving_ || !mayHoldMatch() || crossScene().matchClock().isHeld()) return;
    if (gameManager && gameManager->isMatchOver()) return;
    if (reviveOffer && reviveOffer->isShown()) return;
    if (!shown_) showGamePaused();
    freezeMatch();
}

void PauseMenu::awake() {
    crossScene().matchClock().releaseAll();
    // With no popup open, the back key on the board does what the pause button does.
    crossScene().backKey().setScreenAnswer(this, [this] {
        if (!leaving_) showGamePaused();
    });
    // A full-screen ad over the match: nothing moves on the board until it is gone.
    if (engine::AdService* ads = adService())
        adEvents_ = ads->onEvent([ads](engine::AdKind kind, engine::AdEvent event) {
            if (engine::isBanner(kind)) return;
            MatchClock& clock = crossScene().matchClock();
            // An opening reported late, after the ad was closed, holds nothing.
            if (event == engine::AdEvent::Opened && mayHoldMatch() && ads->isShowing(kind))
                clock.hold(TimeHold::FullScreenAd);
            else if (event == engine::AdEvent::Closed || event == engine::AdEvent::FailedToShow)
                clock.release(TimeHold::FullScreenAd);
        });
}

void PauseMenu::onDestroy() {
    crossScene().backKey().clearScreenAnswer(this);
    // A board left while frozen (the driver loading a scene, the app closing) must not leave the
    // next scene without time.
    crossScene().matchClock().releaseAll();
    // The pages live on with the hub: a board that ends behind them (the match played on to its
    // result) takes them away with it.
    if (TutorialManager* tm = tutorial(); tm && tm->isHowToPlayShown()) tm->skipTutorial();
}

}  // namespace quorvel
