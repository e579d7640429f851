// The board scene's interface: the players' bars and panels, the baseline sliders, the toast,
// banner and prize, the board controls and the seat choice.
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/shot_replay.h"
#include "game/scenes/board_edge_anchor.h"
#include "game/scenes/game_scene_parts.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/toast_controller.h"
#include "game/ui/ui_kit.h"

namespace quorvel::game_scene {
namespace {

using namespace board;
using engine::Color;
using engine::Object;
using engine::Scene;

Object& counter(Scene& s, Object& parent, const std::string& name, glm::vec2 pos,
                const std::string& art, engine::Image*& icon) {
    Object& o = ui::element(s, &parent, name, {0.0f, 0.5f}, pos, {84, 84});
    icon = &ui::image(o, art);
    icon->raycastTarget = false;
    Object& count = ui::element(s, &o, "Count", {0.5f, 0.5f}, {0, 0}, {84, 84});
    ui::text(count, "0", 40, ui::palette::textLight);
    auto& outline = count.addComponent<engine::Outline>();
    outline.effectColor = Color(0, 0, 0, 0.8f);
    return o;
}

Panel playerPanel(Scene& s, Object& bar, int player, float y) {
    Panel p{};
    const std::string id = "P" + std::to_string(player);
    Object& panel =
        ui::element(s, &bar, id + "Panel", {0.5f, 0.0f}, {0, y}, {1000, 112}, {0.5f, 0.0f});
    ui::rounded(panel, ui::palette::panel, 40).raycastTarget = false;
    panel.addComponent<engine::Shadow>().effectDistance = {0, 6};

    // The turn marker has the panel's left end to itself; the avatar and its clock ring start
    // after it.
    Object& av = ui::element(s, &panel, id + "Avatar", {0.0f, 0.5f}, {100, 0}, {92, 92});
    p.avatar = &ui::image(av, "art/ui/avatar_1.svg");
    Object& ring = ui::element(s, &av, "Ring", {0.5f, 0.5f}, {0, 0}, {110, 110});
    p.ring = &ui::image(ring, "art/ui/clock_ring.svg", ui::palette::primary);
    p.ring->fillMethod = engine::FillMethod::Radial360;
    p.ring->fillAmount = 0.0f;
    p.ring->raycastTarget = false;

    Object& nm =
        ui::element(s, &panel, id + "Name", {0.0f, 0.5f}, {170, 0}, {440, 72}, {0.0f, 0.5f});
    p.name = &ui::text(nm, "", 38, ui::palette::textDark, engine::FontStyle::Bold,
                       engine::TextAlign::Left);
    p.name->wrap = false;
    p.name->shrinkToFit = true;

    p.black = &counter(s, panel, id + "Black", {660, 0}, "art/pucks/black_1.svg", p.blackIcon);
    p.white = &counter(s, panel, id + "White", {780, 0}, "art/pucks/white_1.svg", p.whiteIcon);
    p.queen = &ui::element(s, &panel, id + "Queen", {0.0f, 0.5f}, {910, 0}, {76, 76});
    p.queenIcon = &ui::image(*p.queen, "art/pucks/queen_1.svg");
    p.queen->setActive(false);

    Object& marker = ui::element(s, &panel, "Player" + std::to_string(player) + "Complete",
                                 {0.0f, 0.5f}, {20, 0}, {36, 36}, {0.5f, 0.5f});
    ui::image(marker, "art/fx/turn_marker.svg", ui::palette::gold).raycastTarget = false;
    marker.transform().setLocalEulerAngles({0, 0, -90});
    marker.setActive(false);
    p.marker = &marker;
    return p;
}

}  // namespace

Bars buildBars(Scene& s, const MatchCore& match) {
    GameManager& gm = *match.gm;
    Bars bars{};
    Object& mainPanel = ui::fill(s, nullptr, "MainPanel");
    bars.mainPanel = &mainPanel;
    gm.mainPanel = &mainPanel;
    Object& topBar =
        ui::element(s, &mainPanel, "TopBarLocal", {0.5f, 0.0f}, {0, 16}, {1080, 232}, {0.5f, 0.0f});
    bars.p1 = playerPanel(s, topBar, 1, 0);
    bars.p2 = playerPanel(s, topBar, 2, 120);
    gm.topBarLocal = &topBar;
    bars.challenge = buildChallengeBar(s, mainPanel, gm, *match.looks);

    const Panel& p1 = bars.p1;
    const Panel& p2 = bars.p2;
    gm.p1NameText = p1.name;
    gm.p2NameText = p2.name;
    gm.p1Avatar = p1.avatar;
    gm.p2Avatar = p2.avatar;
    gm.player1Complete = p1.marker;
    gm.player2Complete = p2.marker;

    Object& pmObj = s.create("PlayerManager");
    auto& pm = pmObj.addComponent<PlayerManager>();
    pm.gameManager = &gm;
    pm.profileProgress1 = p1.ring;
    pm.profileProgress2 = p2.ring;
    pm.blackCoinScore1 = p1.black;
    pm.whiteCoinScore1 = p1.white;
    pm.queenCoinScore1 = p1.queen;
    pm.blackCoinScore2 = p2.black;
    pm.whiteCoinScore2 = p2.white;
    pm.queenCoinScore2 = p2.queen;
    gm.playerManager = &pm;
    return bars;
}

BaselineSliders buildBaselineSliders(Scene& s, GameManager& gm, engine::Camera& camera) {
    // One under each player's baseline; the track spans the striker's range.
    const glm::vec2 sliderSize{560, 64};
    // Each parent covers the screen, so turning it half round (seating, same side) carries its
    // slider to the other edge, mirrored like the turned board. They are not part of the main
    // panel: when players sit face to face the panel turns to the shooter, and each slider stays
    // by its own player's baseline.
    Object& s1Parent = ui::fill(s, nullptr, "Slider1Parent");
    Object& s2Parent = ui::fill(s, nullptr, "Slider2Parent");
    auto& slider1 = ui::slider(s, &s1Parent, "Slider1", {0.5f, 1.0f}, {0, -250}, sliderSize,
                               kSliderMin, kSliderMax);
    auto& slider2 = ui::slider(s, &s2Parent, "Slider2", {0.5f, 0.0f}, {0, 296}, sliderSize,
                               kSliderMin, kSliderMax);
    // Player 2's slider keeps to the board's far edge as the camera shows it: near the middle of
    // the strip between the board and the top bar when the board is centred, and clear of the
    // turned-round undo button when face-to-face play slides the board up the screen.
    auto& anchor2 = slider2.object().addComponent<BoardEdgeAnchor>();
    anchor2.camera = &camera;
    anchor2.edgeZ = kBoardArtSide / 2.0f;
    anchor2.gap = 84.0f;
    slider1.setValueWithoutNotify(0.0f);
    slider2.setValueWithoutNotify(0.0f);
    gm.slider1 = &slider1.object();
    gm.slider2 = &slider2.object();
    gm.slider1Parent = &s1Parent;
    gm.slider2Parent = &s2Parent;
    slider1.object().setActive(false);
    slider2.object().setActive(false);
    BaselineSliders sliders{};
    sliders.slider[0] = &slider1;
    sliders.slider[1] = &slider2;
    sliders.glow[0] = slider1.object().findChild("Background")->getComponent<engine::Image>();
    sliders.glow[1] = slider2.object().findChild("Background")->getComponent<engine::Image>();
    return sliders;
}

void buildFeedback(Scene& s, Object& mainPanel, GameManager& gm) {
    // Toast: just above the board's centre, under the rows the cheers fly in (see hubs.cpp), so a
    // callout and the toast never cover each other.
    Object& toast = ui::element(s, &mainPanel, "Toast", {0.5f, 0.5f}, {0, -70}, {940, 120});
    auto& tc = toast.addComponent<ToastController>();
    Object& toastBg = ui::fill(s, &toast, "ToastBg");
    ui::rounded(toastBg, Color(0.06f, 0.1f, 0.1f, 0.78f), 60).raycastTarget = false;
    engine::Text& toastText = ui::label(s, toastBg, "ToastText", "", 60, ui::palette::textLight);
    toastText.wrap = false;
    toastText.shrinkToFit = true;
    auto& toastOutline = toastText.object().addComponent<engine::Outline>();
    toastOutline.effectColor = Color(0, 0, 0, 0.9f);
    toastOutline.effectDistance = {3, 3};
    tc.bgImg = &toastBg;
    tc.textValue = &toastText;
    toastBg.setActive(false);
    Object& confetti = s.create("ToastConfetti");
    // From behind the toast; the fastest piece drifts about 1.7 units before it fades, so the
    // burst stays over the playing surface.
    confetti.transform().setPosition({0, kPieceY, 0.5f});
    auto& burst = confetti.addComponent<engine::ParticleBurst>();
    burst.confetti = true;
    burst.burstCount = 60;
    burst.speedMin = 1.2f;
    burst.speedMax = 3.0f;
    burst.lifetime = 1.4f;
    burst.particleSize = 0.14f;
    tc.confettieSmall = &burst;
    tc.confettiePlaced = &burst;
    gm.toastController = &tc;

    // The board's info banner, under the top bar on the board's top frame: the strip between the
    // top bar and the board belongs to player 2's slider. Narrow enough to leave the top pockets
    // in view.
    Object& bannerObj = ui::element(s, &mainPanel, "GameInfoBanner", {0.5f, 0.5f}, {0, -490},
                                    {760, 80}, {0.5f, 0.0f});
    ui::rounded(bannerObj, ui::palette::panel, 40).raycastTarget = false;
    auto& banner = bannerObj.addComponent<GameInfoBanner>();
    banner.banner = &bannerObj;
    banner.msgText =
        &ui::label(s, bannerObj, "Text", "", 36, ui::palette::textDark, engine::FontStyle::Bold);
    banner.msgText->wrap = false;
    banner.msgText->shrinkToFit = true;
    bannerObj.setActive(false);
    gm.gameInfoBanner = &banner;

    // Prize display of an online room (hidden otherwise).
    Object& pile = ui::element(s, &mainPanel, "RewardPile", {0.5f, 1.0f}, {0, -120}, {360, 90});
    ui::rounded(pile, ui::palette::gold, 45).raycastTarget = false;
    gm.rewardPile = &pile;
    gm.rewardPileValue = &ui::label(s, pile, "Value", "0", 48, ui::palette::textDark);
    pile.setActive(false);
}

void buildBoardControls(Scene& s, Object& mainPanel, const MatchCore& match) {
    GameManager* gm = match.gm;
    // The controls flank player 1's slider (pause on the left, undo on the right), so the bottom
    // strip stays free for a phone's banner.
    Object& controls =
        ui::element(s, &mainPanel, "BoardControls", {0.5f, 1.0f}, {0, -250}, {1000, 140});
    auto& undo = ui::iconButton(s, &controls, "UndoButton", "art/ui/icon_undo.svg", {1.0f, 0.5f},
                                {-62, 0}, 104);
    undo.onClick.addListener(*match.object, [gm] { gm->undoButtonPressed(); });
    gm->undoButton = &undo.object();
    // The last shot replayed, beside undo in the controls row (clear of the slider's end), so it
    // stays off the board whichever way the panel is turned; shown while a replay is possible.
    Object& replayObj = s.create("ShotReplay");
    auto& replay = replayObj.addComponent<ShotReplay>();
    replay.gameManager = gm;
    gm->shotReplay = &replay;
    auto& button = ui::iconButton(s, &controls, "ReplayButton", "art/ui/icon_play.svg",
                                  {1.0f, 0.5f}, {-170, 0}, 84);
    button.onClick.addListener(replayObj, [&replay] { replay.replay(); });
    replay.button = &button.object();
    button.object().setActive(false);
}

void buildSeatChoice(Scene& s, const MatchCore& match) {
    GameManager* gm = match.gm;
    Object& popup = ui::fill(s, nullptr, "WhichSidePopup");
    popup.getComponent<engine::RectTransform>()->sortingOrder = 10;
    ui::rounded(popup, ui::palette::scrim, 0);
    Object& card = ui::element(s, &popup, "Bg", {0.5f, 0.5f}, {0, 0}, {900, 900});
    ui::rounded(card, ui::palette::panel, 48).raycastTarget = true;
    Object& title = ui::element(s, &card, "Title", {0.5f, 0.0f}, {0, 60}, {820, 90}, {0.5f, 0.0f});
    ui::text(title, "How are you sitting?", 64, ui::palette::textDark);
    Object& sub =
        ui::element(s, &card, "Subtitle", {0.5f, 0.0f}, {0, 160}, {820, 80}, {0.5f, 0.0f});
    ui::text(sub, "The view turns for each shooter", 36, ui::palette::textDark,
             engine::FontStyle::Regular);
    struct Choice {
        const char* name;
        const char* caption;
        const char* art;
        void (GameManager::*action)();
    } choices[] = {
        {"SameSideButton", "Same side", "art/ui/button_green.svg", &GameManager::setSameSide},
        {"OppositeSideButton", "Face to face", "art/ui/button_blue.svg",
         &GameManager::setOppositeSide},
        {"OppositeNoRotationButton", "Face to face, no turning", "art/ui/button_blue.svg",
         &GameManager::setOppositeNoRotation}};
    float y = -40;
    for (const Choice& c : choices) {
        auto& b = ui::button(s, &card, c.name, c.caption, {0.5f, 0.5f}, {0, y}, {760, 130}, c.art);
        auto action = c.action;
        b.onClick.addListener(*match.object, [gm, action] { (gm->*action)(); });
        y += 170;
    }
    popup.setActive(false);
    gm->whichSidePopup = &popup;
}

}  // namespace quorvel::game_scene
