#include "game/menus/exit_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/common/cross_scene.h"
#include "game/links/links.h"
#include "game/menus/data_manager.h"
#include "game/menus/popup_manager.h"
#include "game/menus/ui_manager.h"
#include "game/rewards/reward_manager.h"
#include "game/scenes/scene_names.h"
#include "game/services/ad_sdk.h"
#include "game/services/ad_space.h"
#include "game/services/ads_controller.h"

namespace quorvel {

bool ExitManager::isShown() const {
    return popup && popup->activeSelf() && !hiding_;
}

namespace {
PopupManager* popups() {
    return crossScene().dataManager() ? crossScene().dataManager()->popupManager : nullptr;
}

void popIn(engine::Object* o) {
    if (PopupManager* pm = popups())
        pm->animatePopupTowardsScreen(o);
    else if (o)
        o->setActive(true);
}

bool fullScreenAdShowing() {
    engine::AdService* ads = adService();
    if (!ads) return false;
    for (engine::AdKind k : {engine::AdKind::Interstitial, engine::AdKind::Rewarded,
                             engine::AdKind::RewardedInterstitial})
        if (ads->isShowing(k)) return true;
    return false;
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
    if (AdsController* ads = crossScene().adsController()) ads->showExitPopupAds();
}

void ExitManager::Hide() {
    hiding_ = true;
    popOut(popup);
    if (AdsController* ads = crossScene().adsController()) ads->hideExitPopupAds();
}

void ExitManager::Click_Okay() {
    if (isQuit) return;
    isQuit = true;
    engine::log::debug("Quit");
    if (auto* p = engine::Runtime::instance().platform) p->requestQuit();
}

void ExitManager::update() {
    // A back press in the frame a scene takes over was meant for the scene before it.
    const engine::Scene* now = &engine::Runtime::instance().activeScene();
    const bool sceneJustCame = now != lastScene_;
    lastScene_ = now;
    auto* p = engine::Runtime::instance().platform;
    if (!p || !p->backPressedThisFrame()) return;
    // A full-screen ad has the back key to itself (on a phone it never reaches the game).
    if (fullScreenAdShowing()) return;
    if (isShown()) {
        Hide();
        return;
    }
    if (engine::Runtime::instance().activeScene().name() == scenes::kGame) return;
    DataManager* dm = crossScene().dataManager();
    if (!dm) return;
    // Off the board the back key closes the popup on top, then steps back as the on-screen arrow
    // does; only the home screen itself asks before leaving.
    // A press in the frame that switches scenes waits for the scene that comes.
    const std::string& scene = engine::Runtime::instance().activeScene().name();
    if (sceneJustCame) return;
    const bool home = scene == scenes::kHome && dm->currentActiveScene == SCENE_ON::HOME;
    const bool result = scene == scenes::kGameOver && dm->screen_type == SCREEN_TYPE::GAMEOVER;
    if (!home && !result) return;
    if (closeTopPopup(*dm)) return;
    if (home && dm->screen_type == SCREEN_TYPE::HOME) {
        Show();
        return;
    }
    engine::Object* arrow = dm->global_Topbar.noHomeTextObj;
    if (arrow && arrow->activeInHierarchy()) dm->backButtonAction();
}

void ExitManager::lateUpdate() {
    engine::Object* card = popup && popup->activeSelf() ? popup->findChild("Bg") : nullptr;
    auto* cardRect = card ? card->getComponent<engine::RectTransform>() : nullptr;
    auto* panel = popup ? popup->getComponent<engine::RectTransform>() : nullptr;
    if (!cardRect || !panel) return;
    float offset = 0.0f;
    if (const float bannerBottom = squareBannerBottom(); bannerBottom > 0.0f) {
        // Worked out on the screen: the popups may be laid out above the bottom banner.
        constexpr float kGap = 40.0f;
        const engine::PixelRect r = panel->rect();
        const float pixels = panel->size().y > 0.0f ? r.h / panel->size().y : 1.0f;
        const float top = r.y + r.h / 2.0f - cardRect->sizeDelta.y / 2.0f * pixels;
        const float wanted = (bannerBottom + kGap) * engine::Canvas::frame().scale;
        offset = std::max(0.0f, (wanted - top) / pixels);
    }
    cardRect->anchoredPosition.y = offset;
}

bool ExitManager::closeTopPopup(DataManager& dm) {
    PopupManager* pm = dm.popupManager;
    if (!pm) return false;
    auto open = [](engine::Object* o) { return o && o->activeSelf(); };
    // Topmost first, as they are drawn.
    if (open(pm->messagePopup.view)) {
        pm->hideMessagePopup();
    } else if (dm.ad_Popup && open(dm.ad_Popup->popup)) {
        dm.ad_Popup->Click_Close();
    } else if (open(pm->rateUsPop)) {
        pm->hideRateUs();
    } else if (dm.rewardManager && open(dm.rewardManager->rewardsView)) {
        dm.rewardManager->hideRewardsView();
    } else if (open(dm.profilePopup)) {
        dm.hideProfilePopup();
    } else if (open(dm.whichTargetPopup) && dm.levelManager) {
        dm.levelManager->closeSelectedLevel();
    } else {
        return false;
    }
    return true;
}

}  // namespace quorvel
