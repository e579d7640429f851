// The About panel's share and link buttons, its ticker, the "Copied" toast and the promotion
// popup.
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/links/links.h"
#include "game/links/short_toast.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/menus/ui_motions.h"
#include "game/scenes/feature_views.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {
using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

// Softer text colour for the ticker and the version line.
const Color kMuted = Color::rgb(0x6E6254);
// The ticker line, its copy and the marquee all take this one width. If they differed, the copy
// would no longer follow the line without a gap or an overlap.
constexpr float kTickerWidth = 1500.0f;
}  // namespace

// Adds to the About panel and the popup layer, and does nothing when the hub has no About panel.
// The hub's popupManager must be set before this runs, because its pointer is copied into the
// privacy action here.
void buildLinkViews(Scene& s, Object& popups, DataManager& dm) {
    if (!dm.aboutUs) return;
    Object& about = *dm.aboutUs;
    // Makes room for the rows added below, the lowest being the version text at y 1240, 44 high,
    // which ends at 1284.
    about.getComponent<engine::RectTransform>()->sizeDelta.y = 1310;

    // The promotion popup first, so that the toast draws over it.
    Object& card = popupShell(s, &popups, "PromoPopup", {880, 640});
    // The component sits on the popup layer, not on the popup, so hiding the popup does not switch
    // off the code that runs it. What it shows and hides is the card's parent, the whole popup
    // around the card.
    auto& promo = popups.addComponent<Ad_Popup>();
    promo.popup = card.parent();
    dm.ad_Popup = &promo;
    line(s, card, "PromoTitle", "More from us", {0, 60}, {780, 90}, 64, palette::textDark);
    Object& body = element(s, &card, "PromoText", {0.5f, 0.0f}, {0, 180}, {780, 160}, {0.5f, 0.0f});
    text(body, "Like Quorvel? Our next table game is on its way to the store.", 40,
         palette::textDark, engine::FontStyle::Regular);
    action(s, card, "PromoInstallButton", "Take a look", {-200, 440}, {360, 140},
           "art/ui/button_green.svg", [&promo] { promo.Click_Install(); });
    action(s, card, "PromoCloseButton", "Close", {200, 440}, {360, 140}, "art/ui/button_red.svg",
           [&promo] { promo.Click_Close(); });

    // Anchored to the bottom edge, where a negative y goes up: the toast's lower edge rests 230
    // above the bottom. Its component is on the popup layer for the same reason as the
    // promotion's, as the view itself starts inactive.
    Object& toastView =
        element(s, &popups, "ShareToast", {0.5f, 1.0f}, {0, -230}, {640, 100}, {0.5f, 1.0f});
    rounded(toastView, Color::rgb(0x1B1B1B).withAlpha(0.85f), 50).raycastTarget = false;
    auto& toast = popups.addComponent<ShortToast>();
    toast.view = &toastView;
    toast.message = &label(s, toastView, "Text", "", 44, palette::textLight);
    // Long messages shrink to stay on one line inside the pill.
    toast.message->shrinkToFit = true;
    toast.message->wrap = false;
    toastView.setActive(false);

    auto& share = about.addComponent<ShareDialogAndroid>();
    share.toast = &toast;
    action(s, about, "ShareButton", "Share", {-225, 820}, {420, 130}, "art/ui/button_green.svg",
           [&share] { share.ShareText(); });
    auto& privacy = about.addComponent<Btn_PrivacyAction>();
    privacy.popupManager = dm.popupManager;
    action(s, about, "PrivacyButton", "Privacy policy", {225, 820}, {420, 130},
           "art/ui/button_blue.svg", [&privacy] { privacy.openPrivacyPolicy(); });

    // The ticker: a masked strip with the line and its copy one line-width behind.
    Object& strip = element(s, &about, "Ticker", {0.5f, 0.0f}, {0, 1000}, {900, 70}, {0.5f, 0.0f});
    rounded(strip, Color::rgb(0xF4EBDA), 35).raycastTarget = false;
    // The text is 1500 wide and the strip 900, so the mask cuts off what runs past the strip's
    // ends.
    strip.addComponent<engine::RectMask>();
    Object& line1 =
        element(s, &strip, "TickerText", {0.0f, 0.5f}, {0, 0}, {kTickerWidth, 60}, {0.0f, 0.5f});
    // The text ends with the same separator that stands between its items, so the copy's first
    // item reads as the next item of the line.
    const std::string news =
        "Daily rewards every 3 hours  \xE2\x80\xA2  New challenge levels  \xE2\x80\xA2  Share "
        "your high score with a friend  \xE2\x80\xA2  ";
    auto& t1 = text(line1, news, 32, kMuted, engine::FontStyle::Regular, engine::TextAlign::Left);
    t1.wrap = false;
    // The copy is a child of the first line, so moving that line carries both. It is made empty
    // and at offset 0, and the marquee receives the copy together with the width.
    Object& line2 =
        element(s, &line1, "TickerCopy", {0.0f, 0.5f}, {0, 0}, {kTickerWidth, 60}, {0.0f, 0.5f});
    text(line2, "", 32, kMuted, engine::FontStyle::Regular, engine::TextAlign::Left).wrap = false;
    auto& marquee = strip.addComponent<MarqueController>();
    marquee.text = &t1;
    marquee.cloneText = &line2;
    marquee.textWidth = kTickerWidth;

    // The UI manager is looked up at the tap, not now, so it may be set after this panel is built.
    action(s, about, "MoreGamesButton", "More games", {-225, 1100}, {420, 110},
           "art/ui/button_blue.svg", [&dm] {
               if (dm.uiManager) dm.uiManager->Click_Ad();
           });
    line(s, about, "VersionText", "", {0, 1240}, {600, 44}, 28, kMuted, engine::FontStyle::Regular)
        .object()
        .addComponent<Txt_VersionSync>();
    // The home views belong to the hub, which outlives scene changes, so they are hidden before
    // the tutorial board loads. Otherwise they would stay over it.
    action(s, about, "HowToPlayBoardButton", "How to play", {225, 1100}, {420, 110},
           "art/ui/button_green.svg", [&dm] {
               dm.hideHomeViews();
               engine::Runtime::instance().loadScene(kTutorialBoardScene);
           });
}

}  // namespace quorvel
