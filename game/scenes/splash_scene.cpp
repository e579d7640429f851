// The splash scene: the logo, the loading bar and message, and the welcome-back view.
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/scene_names.h"
#include "game/menus/active_scene_setter.h"
#include "game/menus/logo.h"
#include "game/scenes/menu_scenes.h"
#include "game/ui/menu_kit.h"

namespace quorvel {

// Builds the whole splash at once and hands the logo component pointers to the parts it controls,
// leaving the loading and login views hidden.
void buildSplashScene(engine::Scene& s) {
    using namespace ui;
    engine::Object& root = fill(s, nullptr, "Splash");
    rounded(root, palette::teal, 0).raycastTarget = false;
    auto& lg = root.addComponent<logo>();
    // The destination is set through the shared constant, so it cannot drift from the name used
    // elsewhere.
    lg.SceneName = scenes::kHome;
    root.addComponent<ActiveSceneSetter>().thisScene = SCENE_ON::SPLASH;

    // Positions below count from the top of this centred column, not from the screen edge.
    engine::Object& column = element(s, &root, "SplashColumn", {0.5f, 0.5f}, {0, 0}, {1000, 1600});
    engine::Object& art =
        element(s, &column, "Logo", {0.5f, 0.0f}, {0, 180}, {560, 560}, {0.5f, 0.0f});
    image(art, "art/ui/logo.svg");
    line(s, column, "SplashSubtitle", "Carrom for one phone", {0, 800}, {900, 60}, 44,
         palette::textLight, engine::FontStyle::Regular);
    lg.messageText =
        &line(s, column, "MessageText", "", {0, 1250}, {900, 70}, 44, palette::textLight);

    // Covers y = 1100 to 1220, above the message at 1250 and the login view at 1340, so the three
    // can be visible together.
    engine::Object& loadingView =
        element(s, &column, "LoadingView", {0.5f, 0.0f}, {0, 1100}, {800, 120}, {0.5f, 0.0f});
    engine::Object& track = element(s, &loadingView, "LoadingBar", {0.5f, 0.5f}, {0, 0}, {760, 48});
    rounded(track, engine::Color(0, 0, 0, 0.45f), 24).raycastTarget = false;
    // Slightly smaller than its track, which leaves a rim of 8 units at the ends and 7 above and
    // below.
    engine::Object& fillObj = element(s, &track, "Fill", {0.5f, 0.5f}, {0, 0}, {744, 34});
    auto& bar = rounded(fillObj, palette::gold, 17);
    bar.raycastTarget = false;
    // Progress uncovers the image from the left instead of resizing it; an amount of 0 shows
    // nothing.
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.fillOrigin = engine::FillOrigin::Left;
    bar.fillAmount = 0.0f;
    lg.progressFill = &bar;
    lg.loadingView = &loadingView;
    loadingView.setActive(false);

    engine::Object& loginView =
        element(s, &column, "LoginView", {0.5f, 0.0f}, {0, 1340}, {900, 200}, {0.5f, 0.0f});
    // Both handlers hold the logo component by reference; it lives on the root, so hiding this
    // view leaves it in place.
    action(s, loginView, "GuestButton", "Play as guest", {-220, 20}, {420, 150},
           "art/ui/button_green.svg", [&lg] { lg.guestButtonAction(); });
    action(s, loginView, "FbButton", "Log in", {220, 20}, {420, 150}, "art/ui/button_blue.svg",
           [&lg] { lg.fbButtonAction(); });
    lg.loginView = &loginView;
    loginView.setActive(false);
}

}  // namespace quorvel
