/*
 * Answers the back key outside play and runs the quit question from opening to the platform's quit
 * request. The key reaches menuBack, which either presses the top bar's arrow or calls Show. Show
 * and Hide move the popup, its place on the popup stack and the exit ads together, so go through
 * them rather than switching the popup object directly. Each frame lateUpdate places the card
 * again.
 */
#include "game/menus/exit_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/common/scene_names.h"
#include "game/links/links.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/cross_scene.h"
#include "game/rewards/reward_manager.h"
#include "game/services/ad_sdk.h"
#include "game/services/ad_space.h"
#include "game/services/ads_controller.h"
#include "game/ui/popup_manager.h"

namespace quorvel {

bool ExitManager::isShown() const {
    // Once Hide has run this is false, even if the object is still active while it animates away.
    return popup && popup->activeSelf() && !hiding_;
}

namespace {
// Null without a hub or its popup manager; popIn and popOut then switch the object at once,
// without animation.
PopupManager* popups() {
    return crossScene().dataManager() ? crossScene().dataManager()->popupManager : nullptr;
}

void popIn(engine::Object* o) {
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(o);
    else if (o)
        o->setActive(true);
}

void popOut(engine::Object* o) {
    if (PopupManager* pm = popups())
        pm->animatePopupAwayFromScreen(o);
    else if (o)
        o->setActive(false);
}
}  // namespace

void ExitManager::Show() {
    hiding_ = false;
    popIn(popup);
    // The stack closes the popup through Hide, so that way out takes the ads down too.
    if (popup) crossScene().popups().opened(*popup, [this] { Hide(); });
    if (AdsController* ads = crossScene().adsController()) ads->showExitPopupAds();
}

void ExitManager::Hide() {
    hiding_ = true;
    if (popup) crossScene().popups().closed(*popup);
    popOut(popup);
    if (AdsController* ads = crossScene().adsController()) ads->hideExitPopupAds();
}

void ExitManager::Click_Okay() {
    // Nothing here clears isQuit, so a second press cannot send another request.
    if (isQuit) return;
    isQuit = true;
    engine::log::debug("Quit");
    if (auto* p = engine::Runtime::instance().platform) p->requestQuit();
}

void ExitManager::awake() {
    crossScene().backKey().setDefaultAnswer([this] { menuBack(); });
}

void ExitManager::onDestroy() {
    // The answer captures this object, so it must not outlive it.
    crossScene().backKey().setDefaultAnswer(nullptr);
}

void ExitManager::menuBack() {
    // Off the board, with no popup open: a screen steps back home as the on-screen arrow does;
    // only the home screen itself asks before leaving.
    DataManager* dm = crossScene().dataManager();
    if (!dm) return;
    const std::string& scene = engine::Runtime::instance().activeScene().name();
    const bool home = scene == scenes::kHome && dm->currentActiveScene == SCENE_ON::HOME;
    const bool result = scene == scenes::kGameOver && dm->screen_type == SCREEN_TYPE::GAMEOVER;
    if (!home && !result) return;
    if (home && dm->screen_type == SCREEN_TYPE::HOME) {
        Show();
        return;
    }
    engine::Object* arrow = dm->global_Topbar.noHomeTextObj;
    // With the arrow hidden the key does nothing.
    if (arrow && arrow->activeInHierarchy()) dm->backButtonAction();
}

void ExitManager::lateUpdate() {
    engine::Object* card = popup && popup->activeSelf() ? popup->findChild("Bg") : nullptr;
    auto* cardRect = card ? card->getComponent<engine::RectTransform>() : nullptr;
    auto* panel = popup ? popup->getComponent<engine::RectTransform>() : nullptr;
    if (!cardRect || !panel) return;
    // Zero puts the card back at rest when no banner shows.
    float offset = 0.0f;
    if (const float bannerBottom = squareBannerBottom(); bannerBottom > 0.0f) {
        // Worked out on the screen: the popups may be laid out above the bottom banner.
        constexpr float kGap = 40.0f;
        const engine::PixelRect r = panel->rect();
        // Screen pixels per layout unit; the fallback of 1 avoids dividing by zero.
        const float pixels = panel->size().y > 0.0f ? r.h / panel->size().y : 1.0f;
        const float top = r.y + r.h / 2.0f - cardRect->sizeDelta.y / 2.0f * pixels;
        const float wanted = (bannerBottom + kGap) * engine::Canvas::frame().scale;
        // A panel at y 0, 1000 units and 2000 pixels high, gives 2 pixels per unit; a 600 unit
        // card then has its top at 400. A banner bottom of 250 at scale 2 wants 580, so the card
        // moves 90 units.
        offset = std::max(0.0f, (wanted - top) / pixels);
    }
    cardRect->anchoredPosition.y = offset;
}

}  // namespace quorvel
