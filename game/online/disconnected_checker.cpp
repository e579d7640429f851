/*
 * Polls the platform's reachability each frame and turns the answer into the shared
 * connectionState, a wifi icon and the "no connection" view. An update first ends an online match
 * that is due to end, then either counts down a retry or runs one of two checks, chosen by
 * hasOptedForOfflinePlay. Button handlers and focus changes mostly just set flags and timers that
 * the next update acts on. The flags live in the cross-scene storage, so other components such as
 * ButtonNeedsInternet read the same state.
 */
#include "game/online/disconnected_checker.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/scene_flow.h"
#include "game/common/scene_names.h"
#include "game/match/pause_menu.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/ui/game_info_banner.h"

namespace quorvel {
namespace {

// Accepts null, so a view that was not assigned is simply skipped.
void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

// An empty result means that there is no answer, which callers treat differently from
// NetworkKind::None, the answer "no network".
std::optional<engine::NetworkKind> reachability() {
    auto* platform = engine::Runtime::instance().platform;
    if (!platform) return std::nullopt;
    return platform->reachability().current();
}

}  // namespace

// The views are hidden before the first check because showDisconnected takes an active view as
// already opened and would not register it with the popups.
void DisconnectedChecker::awake() {
    show(connectingView, false);
    show(disconnectedView, false);
    show(toastBg, false);
    CheckInternetConnection();
}

void DisconnectedChecker::update() {
    // Comes before the retry branch, whose early return would otherwise hold back the end of a
    // match until the countdown is over.
    endOnlineMatchIfDue();
    if (isTryingReconnection) {
        // No check runs during the countdown, so the connecting view stays up for all of it. With
        // timeOut 0.5 and frames of 0.25 s, two frames use it up and the third one checks.
        timeOut -= engine::Runtime::instance().time().deltaTime;
        if (timeOut <= 0.0f) isTryingReconnection = false;
        return;
    }
    // After the offline choice only the icon and the toast are kept up to date; connectionState
    // keeps its last value and the blocking view is not opened.
    if (crossScene().localStorage().hasOptedForOfflinePlay) {
        CheckInternetConnectionStatusOnly();
    } else {
        CheckInternetConnection();
    }
}

void DisconnectedChecker::CheckInternetConnection() {
    show(connectingView, false);
    auto& ls = crossScene().localStorage();
    const auto kind = reachability();
    // With no answer the view opens on whatever screen is showing, and the icon keeps its last
    // picture.
    if (!kind) {
        ls.connectionState = CONNECTION_STATE::UNKNOWN;
        showDisconnected();
        return;
    }
    if (*kind == engine::NetworkKind::None) {
        ls.connectionState = CONNECTION_STATE::DISCONNECTED;
        if (SceneFlow* flow = crossScene().menus().flow) {
            const SCENE_ON scene = flow->activeScreen();
            // The home screen itself, not a scene opened from it (the demonstration board).
            const bool home = scene == SCENE_ON::HOME &&
                              engine::Runtime::instance().activeScene().name() == scenes::kHome;
            // A local game that is not a challenge goes on undisturbed without a network.
            const bool needed =
                home || (scene == SCENE_ON::GAME &&
                         (ls.isOnlineMatch || ls.game_Mode == GAME_MODE::CHALLENGE));
            if (needed) showDisconnected();
        }
        if (statusButton) statusButton->sprite = wifiOff;
        return;
    }
    // Any kind but None counts as connected, Local included.
    ls.connectionState = CONNECTION_STATE::CONNECTED;
    show(disconnectedView, false);
    if (statusButton) statusButton->sprite = wifiOn;
}

void DisconnectedChecker::showDisconnected() {
    // The checks call this on each frame without a connection; the guard keeps the view from being
    // put on the popup stack again and again.
    if (!disconnectedView || disconnectedView->activeSelf()) return;
    disconnectedView->setActive(true);
    // The back key answers the question as Play Offline does.
    crossScene().popups().opened(*disconnectedView, [this] { playOfflineAction(); });
}

void DisconnectedChecker::CheckInternetConnectionStatusOnly() {
    const auto kind = reachability();
    if (!kind) return;
    if (statusButton) statusButton->sprite = *kind == engine::NetworkKind::None ? wifiOff : wifiOn;
    // Asked again each frame, but the toast stays as it is while it is up, so the offer returns
    // after each 2 s showing for as long as the network is there.
    if (*kind == engine::NetworkKind::Local) showToastWithMessage("Internet Available, Connect?");
}

void DisconnectedChecker::retryConnection() {
    // The flag has to go first: with it still set, update would take the status-only check after
    // the countdown and leave the connecting view up.
    crossScene().localStorage().hasOptedForOfflinePlay = false;
    timeOut = engine::Runtime::instance().random().range(0.5f, 1.5f);
    isTryingReconnection = true;
    show(connectingView, true);
    show(disconnectedView, false);
}

// During an online match on the board this flag also makes endOnlineMatchIfDue leave for the home
// scene on a coming update.
void DisconnectedChecker::playOfflineAction() {
    crossScene().localStorage().hasOptedForOfflinePlay = true;
    show(connectingView, false);
    show(disconnectedView, false);
}

void DisconnectedChecker::statusButtonAction() {
    const auto& ls = crossScene().localStorage();
    if (ls.connectionState != CONNECTION_STATE::CONNECTED || ls.hasOptedForOfflinePlay) {
        retryConnection();
        return;
    }
    // The quality is drawn at random, not measured: 1 reads Poor, 3 reads Weak and the other
    // values Good.
    switch (engine::Runtime::instance().random().range(0, 4)) {
        case 1:
            showToastWithMessage("Connection Status: Poor");
            break;
        case 3:
            showToastWithMessage("Connection Status: Weak");
            break;
        default:
            showToastWithMessage("Connection Status: Good");
            break;
    }
}

// A toast that is already up takes the new words but keeps its first hide time, so the 2 s are not
// started afresh.
void DisconnectedChecker::showToastWithMessage(const std::string& message) {
    if (toastText) toastText->text = message;
    if (toastBg && toastBg->activeSelf()) return;
    show(toastBg, true);
    invoke(&DisconnectedChecker::hideToast, 2.0f);
}

void DisconnectedChecker::hideToast() {
    show(toastBg, false);
}

void DisconnectedChecker::onApplicationFocus(bool focused) {
    auto& ls = crossScene().localStorage();
    const auto now = engine::Runtime::instance().clock().now();
    if (!focused) {
        ls.lostFocusDateTime = now;
        return;
    }
    ls.gainFocusDateTime = now;
    // Without a stored time of leaving, as when focus comes before it was ever lost, there is no
    // absence to measure.
    if (!ls.isOnlineMatch || !ls.lostFocusDateTime) return;
    const double minutes =
        std::chrono::duration<double>(now - *ls.lostFocusDateTime).count() / 60.0;
    engine::log::debug("travelTime: ", minutes);
    // Exactly 60 s away gives 1.0 and only retries; 90 s gives 1.5 and sets the timeout. The flag
    // alone is set here, and endOnlineMatchIfDue acts on it.
    if (minutes > 1.0) {
        ls.matchTimeout = true;
    } else {
        retryConnection();
    }
}

void DisconnectedChecker::endOnlineMatchIfDue() {
    auto& ls = crossScene().localStorage();
    if (!ls.isOnlineMatch) return;
    SceneFlow* flow = crossScene().menus().flow;
    // Off the board, or with no pause menu to leave through, nothing is cleared, so a pending
    // reason waits for a later frame.
    if (!flow || flow->activeScreen() != SCENE_ON::GAME) return;
    GameInfoBanner* alerts = crossScene().menus().alerts;
    auto* pause = engine::Runtime::instance().findComponent<PauseMenu>();
    if (!pause) return;
    // Going home clears the online flag, so each of these ends the match once.
    if (ls.hasOptedForOfflinePlay) {
        if (alerts)
            alerts->showInfoBannerWithText("Match Exited, Please check your internet connection!",
                                           5.0f);
        pause->showHomeScene();
    } else if (ls.matchTimeout) {
        // Cleared before leaving, so that this absence cannot also end the next online match.
        ls.matchTimeout = false;
        if (alerts) alerts->showInfoBannerWithText("Match Lost! Due to Inactivity", 5.0f);
        pause->showHomeScene();
    }
}

// Written each frame, so a value that other code gives to interactable lasts only until the next
// update. An UNKNOWN state leaves the button usable; only DISCONNECTED or offline play blocks it.
void ButtonNeedsInternet::update() {
    const auto& ls = crossScene().localStorage();
    if (auto* b = object().getComponent<engine::Button>())
        b->interactable =
            ls.connectionState != CONNECTION_STATE::DISCONNECTED && !ls.hasOptedForOfflinePlay;
}

}  // namespace quorvel
