// Which menu elements carry the small motions, and with what values.
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/scene_names.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_motions.h"
#include "game/scenes/feature_views.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {

// Starts the intro of the elements with a uiAnimator when the home panel first shows on the home
// scene (the hub's menus are made, and may be switched on, while the splash still shows).
class UiIntroStarter : public engine::Component {
  public:
    void update() override {
        if (engine::Runtime::instance().activeScene().name() == scenes::kHome)
            uiAnimator::playIntro(object());
    }
};

engine::Object* at(engine::Object& root, const std::string& path) {
    engine::Object* o = root.findChild(path);
    if (!o) engine::log::warn("menus: no \"", path, "\" to give its motion to");
    return o;
}

}  // namespace

void attachMenuMotions(engine::Scene& s, engine::Object& menus, engine::Object& popups) {
    // The rewards button pulses; every bottom bar button and mode card gives under the finger.
    if (auto* o = at(menus, "BottomBar/RewardsButton")) o->addComponent<ButtonShaker>();
    for (const char* b :
         {"SettingsButton", "ProfileButton", "ShopButton", "RewardsButton", "AboutButton"})
        if (auto* o = at(menus, std::string("BottomBar/") + b)) o->addComponent<ButtonBase>();
    auto& middle = menus.findChild("HomePanel")->addComponent<MiddleViewHandler>();
    engine::Component** cards[] = {&middle.levels, &middle.local, &middle.computer, &middle.online};
    int i = 0;
    for (const char* c :
         {"LevelsCard", "LocalCard", "ComputerCard", "OnlineCard", "PracticeCard"}) {
        engine::Object* o = at(menus, std::string("HomePanel/") + c);
        if (!o) continue;
        auto& press = o->addComponent<ButtonBase>();
        if (i < 4) *cards[i++] = &press;
    }
    // The levels card shows the next level to play.
    if (auto* card = at(menus, "HomePanel/LevelsCard")) {
        engine::Object& badge =
            ui::element(s, card, "NextLevel", {1.0f, 0.0f}, {-30, 30}, {150, 70}, {1.0f, 0.0f});
        ui::rounded(badge, ui::palette::gold, 35).raycastTarget = false;
        engine::Text& t = ui::label(s, badge, "Text", "#1", 40, ui::palette::textDark);
        t.shrinkToFit = true;
        t.object().addComponent<txtSync_levelOn>();
    }
    // The game's name fades and slides in, the level badge slides in beside it.
    if (auto* title = at(menus, "TopBar/HomeOnly/GameTitle")) {
        auto& a = title->addComponent<uiAnimator>();
        a.animAlpha = true;
        a.isGameName = true;
    }
    if (auto* level = at(menus, "TopBar/HomeOnly/PlayerLevel"))
        level->addComponent<uiAnimator>().animX = true;
    if (auto* home = menus.findChild("HomePanel")) home->addComponent<UiIntroStarter>();

    if (auto* coin = at(popups, "RewardsPopup/Bg/RewardCard1/Coins")) {
        auto& bob = coin->addComponent<uiBobAnim>();
        bob.animScale = true;
        bob.animRotate = true;
    }
    for (const char* tab : {"StrikerScroll", "BoardsScroll", "PucksScroll"})
        if (auto* o = at(menus, std::string("ShopPanel/") + tab))
            o->addComponent<uiTabAnimate>().forGroup = true;
    if (auto* o = at(popups, "Tutorial/TutorialPage2/Title")) o->addComponent<blinkingText>();
    if (auto* o = at(popups, "Tutorial/HowToPlay/TutorialPage4/Bg/Picture")) {
        auto& r = o->addComponent<Rotator>();
        r.speed = 20.0f;
        r.ForwardZ = true;
    }
}

}  // namespace quorvel
