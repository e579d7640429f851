/*
 * Builds the object trees of the two service hubs in code: a toast panel for AppController, and
 * the simulated ad views plus the ad components for AdsController. The panels start inactive, and
 * pointers to them are stored in AppController or AdPlaceholderView, through which they can be
 * switched on later. The local builders make one ad view each and share adMark for the corner tag.
 */
#include "game/services/service_hubs.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/ad_placeholder_view.h"
#include "game/services/ads_controller.h"
#include "game/services/app_controller.h"
#include "game/services/banner_ad.h"
#include "game/services/full_ad.h"
#include "game/services/full_ad_reward.h"
#include "game/services/rewarded_ads.h"
#include "game/services/square_banner.h"
#include "game/ui/ui_kit.h"

namespace quorvel {
namespace {
// Above every panel of every scene: an ad covers the game, as a real one does.
constexpr int kAdsSortingOrder = 1000;
// Has to stay below kAdsSortingOrder, so that an ad on screen covers an open toast too.
constexpr int kToastSortingOrder = 900;

const engine::Color kAdGrey = engine::Color::rgb(0x3A3F47);
const engine::Color kAdTag = engine::Color::rgb(0xF5B700);

// The small yellow "Ad" mark that every simulated placement carries in its corner.
void adMark(engine::Scene& s, engine::Object& parent) {
    // Sits 12 units in from the parent's top left corner. Its background ignores raycasts, so it
    // takes no taps from what lies beneath.
    engine::Object& mark = ui::element(s, &parent, "AdMark", {0, 0}, {12, 12}, {70, 44}, {0, 0});
    ui::rounded(mark, kAdTag, 8).raycastTarget = false;
    ui::label(s, mark, "Text", "Ad", 30, ui::palette::textDark);
}

engine::Object& buildBannerStrip(engine::Scene& s, engine::Object& hub) {
    engine::Object& strip =
        ui::element(s, &hub, "AdBanner", {0.5f, 1.0f}, {0, 0}, {0, 160}, {0.5f, 1.0f});
    auto* rt = strip.getComponent<engine::RectTransform>();
    // Anchors at x 0 and 1 stretch the strip over the parent's whole width, so the width of 0
    // given above adds nothing to it; y 1 on both keeps it at the bottom edge with its height of
    // 160.
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    // Drawn over the bottom of the game but never in the way of a tap on it.
    ui::rounded(strip, kAdGrey, 0).raycastTarget = false;
    ui::label(s, strip, "Text", "Advertisement", 48, ui::palette::textLight);
    adMark(s, strip);
    strip.setActive(false);
    return strip;
}

engine::Object& buildSquareBanner(engine::Scene& s, engine::Object& hub) {
    // 300 × 250 on a 360-wide phone screen.
    engine::Object& sq =
        ui::element(s, &hub, "AdSquareBanner", {0.5f, 0.0f}, {0, 60}, {900, 750}, {0.5f, 0.0f});
    // At a factor of 3 (360 → 1080) the 300 × 250 format becomes the 900 × 750 used above.
    ui::rounded(sq, kAdGrey, 24);
    engine::Object& inner = ui::element(s, &sq, "Body", {0.5f, 0.5f}, {0, 0}, {900, 300});
    ui::label(s, inner, "Text", "Advertisement", 72, ui::palette::textLight);
    adMark(s, sq);
    sq.setActive(false);
    return sq;
}

// Builds the card and fills the view's pointers to it, to its two changing texts and to its close
// button. The click listener keeps a reference to view, so view has to live as long as the button
// can be tapped; it does because both belong to the same hub tree.
void buildFullScreenCard(engine::Scene& s, engine::Object& hub, AdPlaceholderView& view) {
    engine::Object& card = ui::fill(s, &hub, "AdFullScreen");
    ui::rounded(card, engine::Color::rgb(0x101418), 0);  // blocks the game behind it
    engine::Object& title = ui::element(s, &card, "Title", {0.5f, 0.42f}, {0, 0}, {1000, 160});
    ui::label(s, title, "Text", "Advertisement", 110, ui::palette::textLight);
    engine::Object& kind = ui::element(s, &card, "Kind", {0.5f, 0.50f}, {0, 0}, {1000, 90});
    view.cardKindText = &ui::label(s, kind, "Text", "", 46, engine::Color::rgb(0xC9D1D9),
                                   engine::FontStyle::Regular);
    engine::Object& timer =
        ui::element(s, &card, "Timer", {1.0f, 0.0f}, {-60, 80}, {360, 80}, {1.0f, 0.0f});
    view.cardTimerText = &ui::label(s, timer, "Text", "", 40, engine::Color::rgb(0x9AA4AE),
                                    engine::FontStyle::Regular, engine::TextAlign::Right);
    adMark(s, card);
    engine::Button& close = ui::iconButton(s, &card, "AdCloseButton", "art/ui/icon_close.svg",
                                           {1.0f, 0.0f}, {-100, 120}, 120);
    close.onClick.addListener(view.object(), [&view] { view.closeShowingAd(); });
    view.fullScreenCard = &card;
    view.closeButton = &close.object();
    // Hidden on its own as well as with the card, so activating the card alone does not bring up
    // the close button; that takes a separate step through view.closeButton.
    close.object().setActive(false);
    card.setActive(false);
}
}  // namespace

// Builds the panel first, adds the controller last, then wires the two together. The OK listener
// captures app, so it can only be added once the component exists. toastCanvas and toastText are
// likewise still unset while addComponent runs.
void createAppControllerHub(engine::Scene& s) {
    engine::Object& hub = s.create("AppController");
    auto& hubRect = hub.addComponent<engine::RectTransform>();
    hubRect.stretch();
    hubRect.sortingOrder = kToastSortingOrder;

    engine::Object& toast = ui::element(s, &hub, "ToastCanvas", {0.5f, 0.5f}, {0, 0}, {900, 320});
    ui::rounded(toast, ui::palette::panel, 32);
    engine::Object& body = ui::element(s, &toast, "Body", {0.5f, 0.4f}, {0, 0}, {820, 160});
    engine::Text& text = ui::label(s, body, "Text", "", 44, ui::palette::textDark);

    engine::Button& ok =
        ui::button(s, &toast, "ToastClose", "OK", {0.5f, 1.0f}, {0, -70}, {260, 100});
    toast.setActive(false);
    // The hub's own component last: its awake moves the whole tree to the persistent scene.
    auto& app = hub.addComponent<AppController>();
    ok.onClick.addListener(hub, [&app] { app.closeToastCanvasAndClearText(); });
    app.toastCanvas = &toast;
    app.toastText = &text;
}

// The view goes on the hub first because the builders' results are stored in it. Each ad component
// then gets a child object of its own under the hub, so it stays part of the hub's tree.
void createAdsControllerHub(engine::Scene& s) {
    engine::Object& hub = s.create("AdsController");
    auto& hubRect = hub.addComponent<engine::RectTransform>();
    hubRect.stretch();
    hubRect.sortingOrder = kAdsSortingOrder;

    auto& view = hub.addComponent<AdPlaceholderView>();
    view.bannerStrip = &buildBannerStrip(s, hub);
    view.squareBanner = &buildSquareBanner(s, hub);
    buildFullScreenCard(s, hub, view);

    auto kind = [&](const char* name) -> engine::Object& { return s.create(name, &hub); };
    auto& banner = kind("BannerAd").addComponent<BannerAd>();
    auto& square = kind("SquareBanner").addComponent<SquareBanner>();
    auto& full = kind("FullAd").addComponent<FullAd>();
    auto& rewarded = kind("RewardedAds").addComponent<RewardedAds>();
    auto& rewardedFull = kind("FullAd_Reward").addComponent<FullAd_Reward>();

    // The five pointers are set after addComponent returns, so code that AdsController runs during
    // that call cannot reach the ad components through them.
    auto& ads = hub.addComponent<AdsController>();
    ads.stripeBanner = &banner;
    ads.squareBanner = &square;
    ads.fullAds = &full;
    ads.rewardedAds = &rewarded;
    ads.fullAds_Reward = &rewardedFull;
}

}  // namespace quorvel
