/*
 * Runs the splash from the first frame to the switch to the next scene. The start goes either to
 * the login view, which waits for a button, or after half a second to loading; both ways end in
 * startLoading. From there the scene loads with its activation held, update smooths the reported
 * progress into the bar, and a repeating check releases the scene once the smoothed value is high
 * enough. Opening a launch address runs beside this, with two flags of its own to keep it to one
 * time.
 */
#include "game/menus/logo.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/smooth_damp.h"
#include "engine/platform/browser.h"
#include "engine/platform/platform.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"

namespace quorvel {
namespace {
// With activation held the load reports at most 0.9; 1.11 lets the switch come once the smoothed
// value passes about 0.899, so even an instant load shows the splash for a short, smooth wait.
constexpr float kProgressFactor = 1.11f;
// Has to stay below 0.999: held progress of 0.9 times 1.11 is what the smoothed value tends to, so
// a threshold of 1 would leave the splash up for good.
constexpr float kSwitchAt = 0.998f;
constexpr float kSmoothTime = 0.6f;
}  // namespace

void logo::start() {
    crossScene().matchClock().releaseAll();
    if (checkFbLogin()) {
        showLoadingView();
        invoke(&logo::startLoading, 0.5f);
    } else {
        showLoginView();
    }
    // The app has just come up: as a resume, for a push message that launched it.
    onApplicationPause(false);
}

void logo::onApplicationPause(bool paused) {
    if (paused) {
        engine::log::debug("Application Paused");
        return;
    }
    engine::log::debug("Application Resumed");
    pushMessageAction();
}

void logo::pushMessageAction() {
    // The first flag holds once an address has been dealt with, the second while one is waiting
    // for its frame. A refused address sets the first too, so the warning is not repeated at the
    // next resume; an empty one sets neither, so a later resume can still find an address.
    if (isFcmActionTaken || opening_) return;
    auto* p = engine::Runtime::instance().platform;
    if (!p) return;
    const std::string url = p->launchExtra("url").value_or("");
    if (url.empty()) return;
    // Outside input: only a web address is worth the player's attention.
    if (!engine::isOpenableUrl(url)) {
        engine::log::warn("splash: the launch's \"url\" is not a web address; not opened");
        isFcmActionTaken = true;
        return;
    }
    p->vibrate();
    opening_ = true;
    startRoutine(openPushAddress(url));
}

// The address is taken by value because the routine outlives its caller: a reference to the
// caller's local string would dangle after the first wait.
engine::Routine logo::openPushAddress(std::string url) {
    co_await engine::nextFrame();
    opening_ = false;
    isFcmActionTaken = true;
    if (auto* p = engine::Runtime::instance().platform) p->browser().openUrl(url);
}

bool logo::checkFbLogin() const {
    // The stored switch is read inverted. Unset or off gives true and the splash goes straight to
    // loading; UI_Manager::checkShowTutorial turns it on in the first run, so later launches get
    // the login view.
    return !readStoredSwitch(Constants::KEY_SHOW_LOGIN, false);
}

void logo::showLoadingView() {
    if (loadingView) loadingView->setActive(true);
    if (messageText) messageText->text = "Loading, Please Wait..";
}

void logo::hideLoadingView() {
    if (loadingView) loadingView->setActive(false);
}

void logo::showLoginView() {
    hideLoadingView();
    if (loginView) loginView->setActive(true);
    if (messageText) messageText->text = "Welcome Back :D";
}

void logo::hideLoginView() {
    if (loginView) loginView->setActive(false);
}

void logo::guestButtonAction() {
    hideLoginView();
    startLoading();
}

void logo::fbButtonAction() {
    if (messageText) messageText->text = "Unable to login, try again later";
}

void logo::startLoading() {
    // The delayed call from start and the guest button both lead here; the flag keeps a second
    // load from starting.
    if (loading) return;
    showLoadingView();
    loading = true;
    loadLevelActivate();
    invokeRepeating(&logo::loadLevelInvoke, 0.1f, 0.05f);
}

void logo::loadLevelActivate() {
    asyncLoading = engine::Runtime::instance().loadSceneAsync(SceneName);
    // Keeps the loaded scene waiting until activateLoadedScene, so the bar can fill before the
    // switch.
    asyncLoading->allowSceneActivation = false;
}

void logo::update() {
    if (!loading || !asyncLoading) return;
    // The velocity is smoothDamp's own state from frame to frame; resetting it would make the bar
    // jerk.
    loadingSmoothValue =
        engine::smoothDamp(loadingSmoothValue, asyncLoading->progress, loadingSmoothVel,
                           kSmoothTime, engine::Runtime::instance().time().deltaTime);
    if (progressFill)
        progressFill->fillAmount = std::clamp(loadingSmoothValue * kProgressFactor, 0.0f, 1.0f);
}

void logo::loadLevelInvoke() {
    if (loadingSmoothValue * kProgressFactor >= kSwitchAt) {
        // Stops its own repetition first, so the activation is requested once.
        cancelInvoke(&logo::loadLevelInvoke);
        activateLoadedScene();
    }
}

void logo::activateLoadedScene() {
    if (asyncLoading) asyncLoading->allowSceneActivation = true;
}

}  // namespace quorvel
