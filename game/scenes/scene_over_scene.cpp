// The result scene "SceneOver": the winner and loser cards, the level-complete and level-failed
// cards, and their two effects.
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/active_scene_setter.h"
#include "game/menus/scene_over_controller.h"
#include "game/scenes/hubs.h"
#include "game/scenes/menu_scenes.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {
using engine::Color;
using engine::Object;
using engine::Scene;
using namespace ui;

const Color kMuted = Color::rgb(0x6E6254);

// Makes a white card in the centre of the root, 920 wide, and returns it hidden. The cards made
// here share that centre, so they would cover each other if shown together; the controller gets a
// pointer to each one to switch it.
Object& card(Scene& s, Object& root, const std::string& name, float height) {
    Object& c = element(s, &root, name, {0.5f, 0.5f}, {0, 0}, {920, height});
    rounded(c, Color::rgb(0xFFFFFF), 48);
    c.setActive(false);
    return c;
}

// Home and replay, side by side at the bottom of a card.
void cardButtons(Scene& s, Object& c, SceneOverController& sc, float y, const std::string& suffix,
                 const std::string& replayCaption) {
    // The suffix keeps object names apart between cards: "Lost" gives "HomeButtonLost", and an
    // empty one leaves "HomeButton". Both handlers hold the controller by reference, which works
    // because it is a component of the root above these buttons.
    action(s, c, "HomeButton" + suffix, "Home", {-215, y}, {390, 140}, "art/ui/button_blue.svg",
           [&sc] { sc.showHomeScreen(); });
    action(s, c, "ReplayButton" + suffix, replayCaption, {215, y}, {390, 140},
           "art/ui/button_green.svg", [&sc] { sc.showGameScreen(); });
}
}  // namespace

void buildSceneOverScene(Scene& s) {
    ensureHubs(s);
    Object& root = fill(s, nullptr, "SceneOver");
    // Under the hub's menus, so the top bar's "Home" stands over the result.
    root.getComponent<engine::RectTransform>()->sortingOrder = -5;
    rounded(root, palette::teal, 0).raycastTarget = false;
    root.addComponent<ActiveSceneSetter>().thisScene = SCENE_ON::GAMEOVER;
    auto& sc = root.addComponent<SceneOverController>();

    // Effects first, so the cards stand over them.
    Object& win = fill(s, &root, "Event01Win");
    for (int i = 0; i < 14; ++i) {
        const float x = static_cast<float>((i * 397) % 1000 - 500);
        const float y = static_cast<float>((i * 263) % 1700 + 100);
        Object& st =
            element(s, &win, "Confetti" + std::to_string(i + 1), {0.5f, 0.0f}, {x, y}, {70, 70});
        image(st, "art/ui/star_full.svg", Color(1, 1, 1, 0.55f)).raycastTarget = false;
    }
    sc.event01Win = &win;
    Object& rain = fill(s, &root, "Event02Lose");
    rounded(rain, Color::rgb(0x12304F).withAlpha(0.65f), 0).raycastTarget = false;
    for (int i = 0; i < 18; ++i) {
        const float x = static_cast<float>((i * 331) % 1000 - 500);
        const float y = static_cast<float>((i * 587) % 1700 + 60);
        Object& drop =
            element(s, &rain, "Drop" + std::to_string(i + 1), {0.5f, 0.0f}, {x, y}, {10, 90});
        rounded(drop, Color::rgb(0x9CC9F5).withAlpha(0.6f), 5).raycastTarget = false;
    }
    sc.event02Lose = &rain;

    Object& won = card(s, root, "PlayerWonPanel", 900);
    line(s, won, "WonTitle", "Winner!", {0, 60}, {800, 110}, 88, palette::gold);
    Object& crown = element(s, &won, "WonCrown", {0.5f, 0.0f}, {0, 190}, {160, 160}, {0.5f, 0.0f});
    image(crown, "art/ui/queen_icon.svg");
    sc.wonPanelName = &line(s, won, "WonName", "", {0, 380}, {820, 100}, 72, palette::textDark);
    sc.wonPanelScore = &line(s, won, "WonScore", "", {0, 500}, {820, 80}, 52, kMuted);
    cardButtons(s, won, sc, 680, "", "Play again");
    sc.playerWonPanel = &won;

    Object& lost = card(s, root, "PlayerLostPanel", 900);
    line(s, lost, "LostTitle", "You lost", {0, 60}, {800, 110}, 88, palette::danger);
    sc.lostPanelName =
        &line(s, lost, "LostName", "", {0, 180}, {820, 60}, 40, kMuted, engine::FontStyle::Regular);
    sc.lostPanelWinner =
        &line(s, lost, "LostWinner", "", {0, 300}, {820, 90}, 64, palette::textDark);
    sc.lostPanelScore = &line(s, lost, "LostScore", "", {0, 410}, {820, 80}, 56, kMuted);
    cardButtons(s, lost, sc, 680, "Lost", "Play again");
    sc.playerLostPanel = &lost;

    Object& lw = card(s, root, "LevelWin", 1100);
    line(s, lw, "LevelWinTitle", "Level Complete", {0, 60}, {800, 110}, 80, palette::primary);
    Object* stars[3];
    for (int k = 0; k < 3; ++k) {
        Object& slot = element(s, &lw, "StarSlot" + std::to_string(k + 1), {0.5f, 0.0f},
                               {static_cast<float>(k - 1) * 200.0f, k == 1 ? 190.0f : 230.0f},
                               {170, 170}, {0.5f, 0.0f});
        image(slot, "art/ui/star_empty.svg").raycastTarget = false;
        Object& st = element(s, &slot, "Star", {0.5f, 0.5f}, {0, 0}, {170, 170});
        image(st, "art/ui/star_full.svg").raycastTarget = false;
        stars[k] = &st;
    }
    sc.star1Main = stars[0];
    sc.star2Main = stars[1];
    sc.star3Main = stars[2];
    Object& crown2 = element(s, &lw, "Crown", {0.5f, 0.0f}, {0, 420}, {120, 120}, {0.5f, 0.0f});
    image(crown2, "art/ui/queen_icon.svg");
    sc.crownImage = &crown2;
    Object& values =
        element(s, &lw, "ValueHolder", {0.5f, 0.0f}, {0, 570}, {820, 220}, {0.5f, 0.0f});
    Object& coin =
        element(s, &values, "CoinIcon", {0.5f, 0.0f}, {-150, 10}, {90, 90}, {0.5f, 0.0f});
    image(coin, "art/ui/coin.svg");
    sc.coinsValue = &line(s, values, "CoinsValue", "0", {60, 10}, {300, 90}, 64, palette::goldEdge);
    line(s, values, "LevelLabel", "Level", {-120, 130}, {200, 70}, 44, kMuted,
         engine::FontStyle::Regular);
    sc.levelValue =
        &line(s, values, "LevelValue", "0", {60, 125}, {300, 80}, 60, palette::textDark);
    sc.valueHolder = &values;
    // Said only when the next level to play is not the one after the won level.
    sc.passedOverText = &line(s, lw, "PassedOverText", "", {0, 800}, {860, 60}, 36, kMuted,
                              engine::FontStyle::Regular);
    sc.passedOverText->object().setActive(false);
    action(s, lw, "HomeButtonLevel", "Home", {-215, 880}, {390, 140}, "art/ui/button_blue.svg",
           [&sc] { sc.showHomeScreen(); });
    auto& next = action(s, lw, "NextLevelButton", "Next level", {215, 880}, {390, 140},
                        "art/ui/button_green.svg", [&sc] { sc.nextLevelAction(); });
    sc.nextLevelBtn = &next.object();
    sc.levelWin = &lw;

    Object& loseBg = fill(s, &root, "LoseBg");
    rounded(loseBg, palette::scrim, 0).raycastTarget = false;
    loseBg.setActive(false);
    sc.loseBg = &loseBg;
    Object& ll = card(s, root, "LevelLose", 800);
    line(s, ll, "LevelLoseTitle", "Level Failed", {0, 60}, {800, 110}, 80, palette::danger);
    sc.levelFailedValue =
        &line(s, ll, "LevelFailedValue", "", {0, 220}, {800, 90}, 60, palette::textDark);
    line(s, ll, "LevelLoseHint", "Out of lives. Try a softer shot!", {0, 340}, {800, 60}, 40,
         kMuted, engine::FontStyle::Regular);
    cardButtons(s, ll, sc, 560, "Failed", "Try again");
    sc.levelLose = &ll;
}

}  // namespace quorvel
