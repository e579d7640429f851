#include "game/scenes/hubs.h"
#include "game/player/back_key.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/scenes/menu_scenes.h"
#include "game/services/ads_controller.h"
#include "game/services/app_controller.h"
#include "game/services/service_hubs.h"
#include "game/ui/cheers_manager.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/popup_manager.h"
#include "game/ui/ui_kit.h"

namespace quorvel {
namespace {

engine::Object& callout(engine::Scene& s, engine::Object* parent, const char* name,
                        glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                        engine::Color bg, engine::Text*& textOut, float fontSize) {
    engine::Object& o = ui::element(s, parent, name, anchor, position, size, pivot);
    ui::rounded(o, bg, size.y / 2.0f).raycastTarget = false;
    engine::Text& t = ui::label(s, o, "Text", "", fontSize, ui::palette::textLight);
    t.wrap = false;
    t.shrinkToFit = true;
    auto& outline = t.object().addComponent<engine::Outline>();
    outline.effectColor = engine::Color(0, 0, 0, 0.55f);
    outline.effectDistance = {3, 3};
    textOut = &t;
    o.setActive(false);
    return o;
}

}  // namespace

void ensureHubs() {
    ensureHubs(engine::Runtime::instance().activeScene());
}

void ensureHubs(engine::Scene& s) {
    // A hub already exists, or one is waiting in a scene being built. The services hub comes
    // first: the advertising hub reads its remote values.
    if (!crossScene().appController() && !s.find("AppController")) createAppControllerHub(s);
    if (!crossScene().adsController() && !s.find("AdsController")) createAdsControllerHub(s);
    if (crossScene().dataManager() || s.find("DataManager")) return;
    engine::Object& hub = s.create("DataManager");
    auto& hubRect = hub.addComponent<engine::RectTransform>();
    hubRect.stretch();
    // The banner and the callouts stand over the menus and the board's own bars (they drop from
    // under the top bar), but under the popups and the board's seat choice.
    hubRect.sortingOrder = 5;

    // The callouts fly over the board, so they are laid out on a portrait column as wide as the
    // board screen: on a wide window they stay by the board instead of running to the window's
    // edges. Rows from the board's centre (reference pixels): the foul and combo callouts share
    // the upper row (left and right), the happy word sits under them, and the toast lies below
    // both, just above the centre.
    engine::Object& cheers = s.create("Cheers", &hub);
    auto& column = cheers.addComponent<engine::RectTransform>();
    column.setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    column.sizeDelta = {engine::Canvas::referenceResolution.x, 0.0f};
    auto& cm = cheers.addComponent<CheersManager>();
    // The slides rest the panel's pivot on the column's edge; a pivot a little outside the panel
    // keeps the pill clear of that edge, so it never reads as cut off.
    constexpr float kEdgeGap = 28.0f;
    const glm::vec2 foulSize{480, 120}, comboSize{240, 120};
    cm.foul = &callout(s, &cheers, "Foul", {0.0f, 0.5f}, {-kEdgeGap / foulSize.x, 0.5f}, {0, -340},
                       foulSize, engine::Color::rgb(0xE74C3C), cm.foulText, 72);
    cm.combo = &callout(s, &cheers, "Combo", {1.0f, 0.5f}, {1.0f + kEdgeGap / comboSize.x, 0.5f},
                        {0, -340}, comboSize, engine::Color::rgb(0x3498DB), cm.comboText, 88);
    cm.comboText->text = "0";
    cm.happyWord = &callout(s, &cheers, "HappyWord", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -195},
                            {700, 110}, engine::Color::rgb(0xF5B700), cm.happyWordText, 72);

    engine::Object& alert =
        ui::element(s, &hub, "AlertBanner", {0.5f, 0.0f}, {0, 330}, {900, 100}, {0.5f, 0.0f});
    ui::rounded(alert, engine::Color::rgb(0x2B2B2B).withAlpha(0.92f), 50).raycastTarget = false;
    auto& banner = alert.addComponent<GameInfoBanner>();
    banner.banner = &alert;
    banner.msgText =
        &ui::label(s, alert, "Text", "", 36, ui::palette::textLight, engine::FontStyle::Bold);

    auto& popups = hub.addComponent<PopupManager>();
    hub.addComponent<BackKeyWatch>();

    // The hub's own component last: its awake moves the whole tree to the persistent scene.
    auto& dm = hub.addComponent<DataManager>();
    dm.cheersManager = &cm;
    dm.alertBanner = &banner;
    dm.popupManager = &popups;
    alert.setActive(false);
    buildHubMenus(s, dm);
    // What the layers under the menus may use of the hub: they never include the menus. (A
    // second hub is never built, so this one is the hub.)
    crossScene().setMenuServices(
        {&popups, &cm, &banner, dm.tutorialManager, static_cast<SceneFlow*>(&dm)});
    dm.setPlayerUI();
}

}  // namespace quorvel
