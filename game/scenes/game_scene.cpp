#include "game/scenes/game_scene.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/match/board_surface.h"
#include "game/match/camera_bound.h"
#include "game/match/coin_controller.h"
#include "game/match/game_info_banner.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/pocket_controller.h"
#include "game/match/toast_controller.h"
#include "game/presentation/color_manager.h"
#include "game/scenes/board_edge_anchor.h"
#include "game/scenes/challenge_bar.h"
#include "game/scenes/hubs.h"
#include "game/scenes/match_popups.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/ui_kit.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_trigger_controller.h"

namespace quorvel {
namespace {

using namespace board;
using engine::Color;
using engine::Object;
using engine::Scene;

using namespace tuning;

// Sprite boxes hold the disc at 88 % of their width (the rest is the soft shadow).
constexpr float kDiscFill = 0.88f;
// The puck pictures sit at half scale in a box twice the size, so the random theme's 0.45 reads
// as a slightly smaller puck rather than a dot.
constexpr float kPuckImageScale = 0.5f;

const char* kBoards[] = {"art/boards/board_1.svg", "art/boards/board_2.svg", "art/boards/board_3.svg"};

Color mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t);
}

struct PuckSpot {
    glm::vec2 xz;
    int type;
};

// The break: the queen in the middle, a ring of six and a ring of twelve, colours alternating.
std::vector<PuckSpot> startingPattern() {
    std::vector<PuckSpot> spots;
    const float d = 2.0f * kPuckRadius * 1.02f;
    spots.push_back({{0, 0}, CoinController::COIN_QUEEN});
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(90.0f + 60.0f * static_cast<float>(i));
        spots.push_back({{d * std::cos(a), d * std::sin(a)},
                         i % 2 == 0 ? CoinController::COIN_WHITE : CoinController::COIN_BLACK});
    }
    for (int i = 0; i < 12; ++i) {
        const float a = glm::radians(90.0f + 30.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? 2.0f * d : d * std::sqrt(3.0f);
        spots.push_back({{r * std::cos(a), r * std::sin(a)},
                         i % 2 == 0 ? CoinController::COIN_BLACK : CoinController::COIN_WHITE});
    }
    return spots;
}

Object& sprite(Scene& s, Object* parent, const std::string& name, const std::string& art, glm::vec2 size,
               int order, glm::vec3 local = glm::vec3(0.0f)) {
    Object& o = s.create(name, parent);
    o.transform().setLocalPosition(local);
    auto& r = o.addComponent<engine::SpriteRenderer>(art, size);
    r.sortingOrder = order;
    return o;
}

struct Pockets {
    Object* points[4];
    engine::ParticleBurst* fx[4];
};

Pockets buildBoard(Scene& s, std::shared_ptr<engine::PhysicsMaterial> rimMaterial) {
    sprite(s, nullptr, "Bg", "", {60.0f, 60.0f}, -20).getComponent<engine::SpriteRenderer>()->color =
        ui::palette::teal;
    sprite(s, nullptr, "Board", kBoards[0], {kBoardArtSide, kBoardArtSide}, -10);

    // The rim: four boxes just outside the playing surface.
    const float t = kRimThickness, h = kRimHeight, len = kSurface + 2.0f * t;
    const struct {
        const char* name;
        glm::vec3 pos, size;
    } rims[] = {{"RimTop", {0, h / 2, kHalf + t / 2}, {len, h, t}},
                {"RimBottom", {0, h / 2, -kHalf - t / 2}, {len, h, t}},
                {"RimLeft", {-kHalf - t / 2, h / 2, 0}, {t, h, len}},
                {"RimRight", {kHalf + t / 2, h / 2, 0}, {t, h, len}}};
    for (auto& r : rims) {
        Object& o = s.create(r.name);
        o.setTag("Boundary");
        o.transform().setPosition(r.pos);
        o.addComponent<engine::BoxCollider>(r.size).setMaterial(rimMaterial);
    }

    // Pockets: a small trigger at each mouth, so a puck is potted once its centre is over the hole.
    Pockets pockets{};
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = "PT" + std::to_string(i + 1);
        const glm::vec3 c{corners[i].x * kPocketCentre, kPieceY, corners[i].y * kPocketCentre};
        Object& pt = s.create(n);
        pt.setTag("PocketTrigger");
        pt.transform().setPosition(c);
        auto& col = pt.addComponent<engine::CapsuleCollider>(kPocketRadius - kPuckRadius * 0.75f, kRimHeight);
        col.setTrigger(true);
        auto& pc = pt.addComponent<PocketController>();
        Object& fxo = s.create(n + "Particles", &pt);
        auto& fx = fxo.addComponent<engine::ParticleBurst>();
        fx.burstCount = 28;
        // Slow enough that the burst fades over the pocket and the frame round it, never out over
        // the backdrop.
        fx.speedMin = 0.3f;
        fx.speedMax = 0.8f;
        fx.lifetime = 0.6f;
        fx.startColor = ui::palette::teal;
        pc.particle = &fx;
        pockets.fx[i] = &fx;
        Object& rest = s.create(n + "Pos");
        rest.transform().setPosition(c);
        pockets.points[i] = &rest;
    }
    return pockets;
}

struct Panel {
    engine::Image* avatar;
    engine::Image* ring;
    engine::Text* name;
    Object* black;
    Object* white;
    Object* queen;
    engine::Image* blackIcon;
    engine::Image* whiteIcon;
    engine::Image* queenIcon;
    Object* marker;
};

Object& counter(Scene& s, Object& parent, const std::string& name, glm::vec2 pos, const std::string& art,
                engine::Image*& icon) {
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
    Object& panel = ui::element(s, &bar, id + "Panel", {0.5f, 0.0f}, {0, y}, {1000, 112}, {0.5f, 0.0f});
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
    p.name = &ui::text(nm, "", 38, ui::palette::textDark, engine::FontStyle::Bold, engine::TextAlign::Left);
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

struct StrikerParts {
    Object* control;
    Object* body;
    engine::SpriteRenderer* image;
    StrikerController* controller;
};

StrikerParts buildStriker(Scene& s, int player, GameManager& gm, engine::Slider& slider, const Pockets& pockets,
                          std::shared_ptr<engine::PhysicsMaterial> material) {
    const std::string id = std::to_string(player);
    const float z = player == 1 ? -kBaselineZ : kBaselineZ;
    const float facing = player == 1 ? 0.0f : 180.0f;

    Object& body = s.create("Striker" + id);
    body.setTag("Striker");
    body.transform().setPosition({0, kPieceY, z});
    body.transform().setEulerAngles({0, facing, 0});
    body.addComponent<engine::Rigidbody>(kStrikerMass).setDrag(kPieceDrag);
    auto& col = body.addComponent<engine::CapsuleCollider>(kStrikerRadius, kPieceHeight);
    col.setTrigger(true);
    col.setMaterial(material);
    const float box = 2.0f * kStrikerRadius / kDiscFill;
    Object& img = sprite(s, &body, "StrikerImg" + id, "art/strikers/striker_1.svg", {box, box}, 6);

    Object& power = sprite(s, &body, "PowerCircle" + id, "art/fx/power_circle.svg", {box * 1.1f, box * 1.1f}, 4);
    power.getComponent<engine::SpriteRenderer>()->color = Color(1, 1, 1, 0.8f);
    power.setActive(false);
    Object& glow = sprite(s, &body, "GlowCircle" + id, "art/fx/glow_circle.svg", {box * 1.6f, box * 1.6f}, 4);
    glow.getComponent<engine::SpriteRenderer>()->color = ui::palette::gold;
    glow.setActive(false);
    Object& blocked = sprite(s, &body, "BlockedGlow" + id, "art/fx/blocked_glow.svg", {box * 1.6f, box * 1.6f}, 4);
    blocked.setActive(false);

    // The aim guide rides on the body, so it turns with the striker's facing (local +z).
    Object& aim = s.create("AimGuide" + id, &body);
    auto& guide = aim.addComponent<AimGuide>();
    guide.start = kStrikerRadius * 1.35f;
    guide.minLength = 0.3f;
    guide.maxLength = 1.35f;
    guide.headLength = 0.3f;
    guide.shaft = sprite(s, &aim, "AimShaft" + id, "art/fx/aim_shaft.svg", {0.12f, 1.0f}, 7)
                      .getComponent<engine::SpriteRenderer>();
    guide.shaft->color = Color(1, 1, 1, 0.9f);
    guide.head =
        &sprite(s, &aim, "AimHead" + id, "art/fx/aim_head.svg", {0.34f, guide.headLength}, 7);
    guide.setPower(0.0f);
    aim.setActive(false);

    Object& spawn = s.create("SpawnOuter" + id);
    spawn.transform().setPosition({0, kPieceY, player == 1 ? -(kHalf + 1.2f) : kHalf + 1.2f});
    spawn.transform().setEulerAngles({0, facing, 0});

    Object& control = s.create("StrikerController" + id);
    control.transform().setPosition({0, kPieceY, z});
    control.addComponent<engine::TouchArea>(kStrikerRadius * 2.4f);

    // The power gauge stands beside the striker, clear of the largest ring, on the control object
    // so that it follows the slider but not the aim. It fills toward the board's centre.
    Object& gaugeObj = s.create("PowerGauge" + id, &control);
    auto& gauge = gaugeObj.addComponent<PowerGauge>();
    constexpr int kSegments = 10;
    constexpr float kSegmentPitch = 0.095f;
    const float inward = player == 1 ? 1.0f : -1.0f;
    const float gaugeLength = kSegmentPitch * kSegments;
    gauge.offset = 0.68f;
    sprite(s, &gaugeObj, "GaugeTrack" + id, "art/fx/gauge_track.svg", {0.24f, gaugeLength + 0.08f},
           8)
        .transform()
        .setLocalEulerAngles({0, player == 1 ? 0.0f : 180.0f, 0});
    for (int i = 0; i < kSegments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSegments - 1);
        // Green for a soft shot, gold in the middle, red at full power.
        const Color c = t < 0.5f ? mix(ui::palette::primary, ui::palette::gold, t * 2.0f)
                                 : mix(ui::palette::gold, ui::palette::danger, t * 2.0f - 1.0f);
        const float along = (static_cast<float>(i) + 0.5f) * kSegmentPitch - gaugeLength * 0.5f;
        Object& seg = sprite(s, &gaugeObj, "GaugeSegment" + id + "_" + std::to_string(i + 1),
                             "art/fx/gauge_segment.svg", {0.15f, kSegmentPitch * 0.72f}, 9,
                             {0.0f, 0.0f, inward * along});
        auto* r = seg.getComponent<engine::SpriteRenderer>();
        r->color = c;
        gauge.segments.push_back(r);
    }
    gaugeObj.setActive(false);
    auto& mover = control.addComponent<StrikerBaseMover>();
    mover.strikerController = &control;
    mover.strikerVisual = &body;
    mover.baseMoverSlider = &slider;
    auto& sc = control.addComponent<StrikerController>();
    sc.visualObject = &body;
    sc.powerCircleObject = &power;
    sc.glowCircleObject = &glow;
    sc.strikerBlockedGlowObject = &blocked;
    sc.gameManager = &gm;
    sc.thisPlayer = player == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2;
    sc.spawnOuterRef = &spawn;
    sc.powerGauge = &gauge;
    sc.aimGuide = &guide;

    auto& trig = body.addComponent<StrikerTriggerController>();
    trig.strikerController = &sc;
    trig.gameManager = &gm;
    trig.pt1Pos = pockets.points[0];
    trig.pt2Pos = pockets.points[1];
    trig.pt3Pos = pockets.points[2];
    trig.pt4Pos = pockets.points[3];
    return {&control, &body, img.getComponent<engine::SpriteRenderer>(), &sc};
}

}  // namespace

void buildGameScene(Scene& s) {
    ensureHubs();

    // ---- camera ----
    Object& camObj = s.create("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 10, 0});
    camObj.transform().setEulerAngles({90, 0, 0});
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.backgroundColor = ui::palette::teal;
    auto& bound = camObj.addComponent<CameraBound>();
    // The board's width with a margin, and room above and below it for the panels and sliders.
    bound.targetBounds.size = {kBoardArtSide * 1.08f, kBoardArtSide * 1.08f * 16.0f / 9.0f, 0.0f};
    cam.orthographicSize = bound.targetBounds.size.y / 2.0f;

    // ---- materials ----
    auto pieceMat = std::make_shared<engine::PhysicsMaterial>();
    pieceMat->setBounciness(kPieceBounciness);
    pieceMat->setStaticFriction(kPieceFriction);
    pieceMat->setDynamicFriction(kPieceFriction);
    auto rimMat = std::make_shared<engine::PhysicsMaterial>();
    rimMat->setBounciness(kRimBounciness);
    rimMat->setStaticFriction(kRimFriction);
    rimMat->setDynamicFriction(kRimFriction);
    auto boardMat = std::make_shared<engine::PhysicsMaterial>(engine::Material{0.0f, kBoardFriction, kBoardFriction});

    const Pockets pockets = buildBoard(s, rimMat);
    s.find("Board")->addComponent<BoardSurface>(boardMat);

    // ---- the match controller (its references are filled below) ----
    Object& gmObj = s.create("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    gm.mainCamera = &cam;
    Object& cmObj = s.create("ColorManager");
    auto& cm = cmObj.addComponent<ColorManager>();
    gm.colorManager = &cm;

    // ---- interface ----
    Object& mainPanel = ui::fill(s, nullptr, "MainPanel");
    gm.mainPanel = &mainPanel;
    Object& topBar =
        ui::element(s, &mainPanel, "TopBarLocal", {0.5f, 0.0f}, {0, 16}, {1080, 232}, {0.5f, 0.0f});
    Panel p1 = playerPanel(s, topBar, 1, 0);
    Panel p2 = playerPanel(s, topBar, 2, 120);
    gm.topBarLocal = &topBar;
    const ChallengeBar challengeBar = buildChallengeBar(s, mainPanel, gm, cm);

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

    // Baseline sliders, one under each player's baseline; the track spans the striker's range.
    const glm::vec2 sliderSize{560, 64};
    // Each parent covers the screen, so turning it half round (seating, same side) carries its
    // slider to the other edge, mirrored like the turned board. They are not part of the main
    // panel: when players sit face to face the panel turns to the shooter, and each slider stays
    // by its own player's baseline.
    Object& s1Parent = ui::fill(s, nullptr, "Slider1Parent");
    Object& s2Parent = ui::fill(s, nullptr, "Slider2Parent");
    auto& slider1 = ui::slider(s, &s1Parent, "Slider1", {0.5f, 1.0f}, {0, -250}, sliderSize, kSliderMin, kSliderMax);
    auto& slider2 = ui::slider(s, &s2Parent, "Slider2", {0.5f, 0.0f}, {0, 296}, sliderSize, kSliderMin, kSliderMax);
    // Player 2's slider keeps to the board's far edge as the camera shows it: near the middle of
    // the strip between the board and the top bar when the board is centred, and clear of the
    // turned-round undo button when face-to-face play slides the board up the screen.
    auto& anchor2 = slider2.object().addComponent<BoardEdgeAnchor>();
    anchor2.camera = &cam;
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
    engine::Image* glow1 = slider1.object().findChild("Background")->getComponent<engine::Image>();
    engine::Image* glow2 = slider2.object().findChild("Background")->getComponent<engine::Image>();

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
    banner.msgText = &ui::label(s, bannerObj, "Text", "", 36, ui::palette::textDark, engine::FontStyle::Bold);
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

    // ---- board controls ----
    Object& controls = ui::element(s, &mainPanel, "BoardControls", {0.5f, 1.0f}, {0, -110}, {1000, 140});
    auto& undo = ui::iconButton(s, &controls, "UndoButton", "art/ui/icon_undo.svg", {0.5f, 0.5f}, {0, 0}, 120);
    undo.onClick.addListener(gmObj, [&gm] { gm.undoButtonPressed(); });
    gm.undoButton = &undo.object();

    // ---- the seat-choice popup (two people on one phone) ----
    Object& popup = ui::fill(s, nullptr, "WhichSidePopup");
    popup.getComponent<engine::RectTransform>()->sortingOrder = 10;
    ui::rounded(popup, ui::palette::scrim, 0);
    Object& card = ui::element(s, &popup, "Bg", {0.5f, 0.5f}, {0, 0}, {900, 900});
    ui::rounded(card, ui::palette::panel, 48).raycastTarget = true;
    Object& title = ui::element(s, &card, "Title", {0.5f, 0.0f}, {0, 60}, {820, 90}, {0.5f, 0.0f});
    ui::text(title, "How are you sitting?", 64, ui::palette::textDark);
    Object& sub = ui::element(s, &card, "Subtitle", {0.5f, 0.0f}, {0, 160}, {820, 80}, {0.5f, 0.0f});
    ui::text(sub, "The view turns for each shooter", 36, ui::palette::textDark, engine::FontStyle::Regular);
    struct Choice {
        const char* name;
        const char* caption;
        const char* art;
        void (GameManager::*action)();
    } choices[] = {{"SameSideButton", "Same side", "art/ui/button_green.svg", &GameManager::setSameSide},
                   {"OppositeSideButton", "Face to face", "art/ui/button_blue.svg", &GameManager::setOppositeSide},
                   {"OppositeNoRotationButton", "Face to face, no turning", "art/ui/button_blue.svg",
                    &GameManager::setOppositeNoRotation}};
    float y = -40;
    for (const Choice& c : choices) {
        auto& b = ui::button(s, &card, c.name, c.caption, {0.5f, 0.5f}, {0, y}, {760, 130}, c.art);
        auto action = c.action;
        b.onClick.addListener(gmObj, [&gm, action] { (gm.*action)(); });
        y += 170;
    }
    popup.setActive(false);
    gm.whichSidePopup = &popup;

    // ---- pucks ----
    auto spots = startingPattern();
    std::vector<CoinController*> coins;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const auto& spot = spots[i];
        Object& puck = s.create("Coin" + std::to_string(i + 1));
        puck.setTag("Coin");
        puck.transform().setPosition({spot.xz.x, kPieceY, spot.xz.y});
        puck.addComponent<engine::Rigidbody>(kPuckMass).setDrag(kPieceDrag);
        puck.addComponent<engine::CapsuleCollider>(kPuckRadius, kPieceHeight).setMaterial(pieceMat);
        const char* child = spot.type == CoinController::COIN_BLACK   ? "BlackCoinImg"
                            : spot.type == CoinController::COIN_WHITE ? "WhiteCoinImg"
                                                                       : "QueenCoinImg";
        const char* art = spot.type == CoinController::COIN_BLACK   ? "art/pucks/black_1.svg"
                          : spot.type == CoinController::COIN_WHITE ? "art/pucks/white_1.svg"
                                                                     : "art/pucks/queen_1.svg";
        const float box = 2.0f * kPuckRadius / kDiscFill / kPuckImageScale;
        Object& img = sprite(s, &puck, child, art, {box, box}, 5);
        img.transform().setLocalScale(glm::vec3(kPuckImageScale));
        auto* r = img.getComponent<engine::SpriteRenderer>();
        if (spot.type == CoinController::COIN_BLACK) cm.blackCoinRefList.push_back(r);
        else if (spot.type == CoinController::COIN_WHITE) cm.whiteCoinRefList.push_back(r);
        else cm.queenCoinRef = r;

        auto& cc = puck.addComponent<CoinController>();
        cc.coinIndex = static_cast<int>(i) + 1;
        cc.coinType = spot.type;
        cc.pt1Pos = pockets.points[0];
        cc.pt2Pos = pockets.points[1];
        cc.pt3Pos = pockets.points[2];
        cc.pt4Pos = pockets.points[3];
        cc.p1_GotoB = p1.black->ref();
        cc.p1_GotoW = p1.white->ref();
        cc.p2_GotoB = p2.black->ref();
        cc.p2_GotoW = p2.white->ref();
        cc.challenge_Goto = challengeBar.ref();
        cc.gameManager = &gm;
    }

    // ---- strikers ----
    StrikerParts st1 = buildStriker(s, 1, gm, slider1, pockets, pieceMat);
    StrikerParts st2 = buildStriker(s, 2, gm, slider2, pockets, pieceMat);
    gm.strikerController1 = st1.control;
    gm.strikerController2 = st2.control;
    // Strikers shoot up (player 1) or down (player 2) the board from their baselines.
    for (auto* c : {st1.controller, st2.controller}) c->mainCameraRef = &cam;

    // ---- looks ----
    for (const char* b : kBoards) cm.boardImages.emplace_back(b);
    cm.boardBgColor = {"0F3B3A", "3B1F0F", "12304F"};
    cm.boardBgColors = {Color::rgb(0x0F3B3A), Color::rgb(0x3B1F0F), Color::rgb(0x12304F), Color::rgb(0x2E1A47),
                        Color::rgb(0x0F3B3A)};
    for (int i = 1; i <= 6; ++i) cm.strikerImages.push_back("art/strikers/striker_" + std::to_string(i) + ".svg");
    for (int i = 1; i <= 3; ++i) {
        cm.blackCoinImages.push_back("art/pucks/black_" + std::to_string(i) + ".svg");
        cm.whiteCoinImages.push_back("art/pucks/white_" + std::to_string(i) + ".svg");
        cm.queenCoinImages.push_back("art/pucks/queen_" + std::to_string(i) + ".svg");
    }
    cm.boardImg = s.find("Board")->getComponent<engine::SpriteRenderer>();
    cm.bg = s.find("Bg")->getComponent<engine::SpriteRenderer>();
    cm.striker1Img = st1.image;
    cm.striker2Img = st2.image;
    for (auto* fx : pockets.fx) cm.pocketParticleColors.push_back(fx);
    cm.sliderGlow1 = glow1;
    cm.sliderGlow2 = glow2;
    cm.p1_Black = p1.blackIcon;
    cm.p1_White = p1.whiteIcon;
    cm.p1_Queen = p1.queenIcon;
    cm.p2_Black = p2.blackIcon;
    cm.p2_White = p2.whiteIcon;
    cm.p2_Queen = p2.queenIcon;

    buildMatchPopups(s, gm);
}

void registerScenes() {
    engine::Runtime::instance().registerScene(scenes::kGame, buildGameScene);
}

}  // namespace quorvel
