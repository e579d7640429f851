// The how-to-play demonstration board: the board, its rim, five pucks in the middle and one
// tutorial striker on player 1's baseline with its slider, ring, gauge and aim guide. The
// how-to-play pages open over it when it starts and from its "How to play" button.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/board_surface.h"
#include "game/board/camera_bound.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/menus/data_manager.h"
#include "game/menus/ui_manager.h"
#include "game/player/cross_scene.h"
#include "game/scenes/feature_views.h"
#include "game/scenes/hubs.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_tutorial.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/menu_kit.h"

namespace quorvel {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using namespace board;
using namespace tuning;

// The share of a picture's width that the disc itself fills. Dividing a collider's diameter by it
// gives the picture size: a diameter of 0.88 needs a box of 1, so what is seen matches what
// collides.
constexpr float kDiscFill = 0.88f;
// The puck picture is enlarged by this factor's inverse and then scaled down by it, so the two
// cancel and the visible size stays the same.
constexpr float kPuckImageScale = 0.5f;

// Makes an object with one sprite at a position local to its parent; a null parent puts it at the
// top of the scene. Higher orders draw over lower ones.
Object& sprite(Scene& s, Object* parent, const std::string& name, const std::string& art,
               glm::vec2 size, int order, glm::vec3 local = glm::vec3(0.0f)) {
    Object& o = s.create(name, parent);
    o.transform().setLocalPosition(local);
    o.addComponent<engine::SpriteRenderer>(art, size).sortingOrder = order;
    return o;
}

// Opens the how-to-play pages when the board starts.
class TutorialBoardStarter : public engine::Component {
  public:
    void awake() override {
        // With no popup open the back key leaves the demonstration, as its Home button does.
        crossScene().backKey().setScreenAnswer(this, [] { leaveTutorialBoard(); });
    }
    void start() override {
        DataManager* dm = crossScene().dataManager();
        if (!dm || !dm->tutorialManager) return;
        dm->HideTopBottom();
        dm->tutorialManager->showHowToPlay();
    }
    void onDestroy() override { crossScene().backKey().clearScreenAnswer(this); }

    static void leaveTutorialBoard() {
        if (DataManager* dm = crossScene().dataManager(); dm && dm->uiManager) {
            if (dm->tutorialManager) dm->tutorialManager->page4Action();
            dm->uiManager->showHomeScreen();
        }
    }
};

// Builds the striker as two separate top-level objects: a physics body with its pictures, and a
// control with the touch area, gauge and shot logic. They are joined by pointers, not by
// parentage, so moving one does not carry the other along.
void buildStriker(Scene& s, engine::Camera& cam, engine::Slider& slider,
                  std::shared_ptr<engine::PhysicsMaterial> material) {
    Object& body = s.create("Striker1");
    body.setTag(tags::kStriker);
    body.transform().setPosition({0, kPieceY, -kBaselineZ});
    body.addComponent<engine::Rigidbody>(kStrikerMass).setDrag(kPieceDrag);
    auto& col = body.addComponent<engine::CapsuleCollider>(kStrikerRadius, kPieceHeight);
    // A trigger overlaps other pieces without pushing them, so the striker can slide along the
    // baseline without disturbing a puck.
    col.setTrigger(true);
    col.setMaterial(material);
    const float box = 2.0f * kStrikerRadius / kDiscFill;
    sprite(s, &body, "StrikerImg1", "art/strikers/striker_1.svg", {box, box}, 6);
    Object& power =
        sprite(s, &body, "PowerCircle1", "art/fx/power_circle.svg", {box * 1.1f, box * 1.1f}, 4);
    power.getComponent<engine::SpriteRenderer>()->color = Color(1, 1, 1, 0.8f);
    power.setActive(false);
    // Glow and blocked glow have the same size and order, so one can replace the other in place.
    // The scene starts with the plain glow shown.
    Object& glow =
        sprite(s, &body, "GlowCircle1", "art/fx/glow_circle.svg", {box * 1.6f, box * 1.6f}, 4);
    glow.getComponent<engine::SpriteRenderer>()->color = ui::palette::gold;
    Object& blocked =
        sprite(s, &body, "BlockedGlow1", "art/fx/blocked_glow.svg", {box * 1.6f, box * 1.6f}, 4);
    blocked.setActive(false);

    // A child of the body, so the arrow stays with the striker as it moves.
    Object& aim = s.create("AimGuide1", &body);
    auto& guide = aim.addComponent<AimGuide>();
    // Begins 1.35 radii from the centre, which keeps the shaft clear of the disc.
    guide.start = kStrikerRadius * 1.35f;
    guide.minLength = 0.3f;
    guide.maxLength = 1.35f;
    guide.headLength = 0.3f;
    guide.shaft = sprite(s, &aim, "AimShaft1", "art/fx/aim_shaft.svg", {0.12f, 1.0f}, 7)
                      .getComponent<engine::SpriteRenderer>();
    // The drawn height is read from headLength, so that value has to be set first for picture and
    // guide to agree.
    guide.head = &sprite(s, &aim, "AimHead1", "art/fx/aim_head.svg", {0.34f, guide.headLength}, 7);
    guide.setPower(0.0f);
    aim.setActive(false);

    Object& control = s.create("StrikerTutorial");
    // Has to match the body's starting position, since the two objects share no parent.
    control.transform().setPosition({0, kPieceY, -kBaselineZ});
    // The area is given as 2.4 striker radii, more than the disc's full width of two, so a
    // slightly missed press still counts.
    control.addComponent<engine::TouchArea>(kStrikerRadius * 2.4f);
    Object& gaugeObj = s.create("PowerGauge1", &control);
    auto& gauge = gaugeObj.addComponent<PowerGauge>();
    constexpr int kSegments = 10;
    constexpr float kPitch = 0.095f;
    gauge.offset = 0.68f;
    for (int i = 0; i < kSegments; ++i) {
        // Centres the segments around zero: the first lies at 0.5 * 0.095 - 0.475 = -0.4275 and
        // the last at +0.4275. Each is 72 percent of the pitch long, which leaves the gaps between
        // them.
        const float along = (static_cast<float>(i) + 0.5f) * kPitch - kPitch * kSegments * 0.5f;
        Object& seg =
            sprite(s, &gaugeObj, "GaugeSegment1_" + std::to_string(i + 1),
                   "art/fx/gauge_segment.svg", {0.15f, kPitch * 0.72f}, 9, {0.0f, 0.0f, along});
        auto* r = seg.getComponent<engine::SpriteRenderer>();
        // Five segments in the primary colour, then three gold and two in the danger colour. They
        // are pushed from the lowest position up, so the list order matches the colour order.
        r->color = i < 5 ? ui::palette::primary : (i < 8 ? ui::palette::gold : ui::palette::danger);
        gauge.segments.push_back(r);
    }
    gaugeObj.setActive(false);
    // Gets both halves of the striker along with the slider, because neither half would follow the
    // other by itself.
    auto& mover = control.addComponent<StrikerBaseMover>();
    mover.strikerController = &control;
    mover.strikerVisual = &body;
    mover.baseMoverSlider = &slider;
    auto& st = control.addComponent<StrikerTutorial>();
    st.visualObject = &body;
    st.powerCircleObject = &power;
    st.glowCircleObject = &glow;
    st.strikerBlockedGlowObject = &blocked;
    st.mainCameraRef = &cam;
    st.powerGauge = &gauge;
    st.aimGuide = &guide;
}

}  // namespace

void buildTutorialBoardScene(Scene& s) {
    ensureHubs();
    Object& camObj = s.create("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 10, 0});
    camObj.transform().setEulerAngles({90, 0, 0});
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.backgroundColor = ui::palette::teal;
    auto& bound = camObj.addComponent<CameraBound>();
    bound.targetBounds.size = {kBoardArtSide * 1.08f, kBoardArtSide * 1.08f * 16.0f / 9.0f, 0.0f};
    cam.orthographicSize = bound.targetBounds.size.y / 2.0f;

    auto pieceMat = std::make_shared<engine::PhysicsMaterial>();
    pieceMat->setBounciness(kPieceBounciness);
    pieceMat->setStaticFriction(kPieceFriction);
    pieceMat->setDynamicFriction(kPieceFriction);
    auto rimMat = std::make_shared<engine::PhysicsMaterial>();
    rimMat->setBounciness(kRimBounciness);
    rimMat->setStaticFriction(kRimFriction);
    rimMat->setDynamicFriction(kRimFriction);
    auto boardMat = std::make_shared<engine::PhysicsMaterial>(
        engine::Material{0.0f, kBoardFriction, kBoardFriction});

    sprite(s, nullptr, "Bg", "", {60.0f, 60.0f}, -20)
        .getComponent<engine::SpriteRenderer>()
        ->color = ui::palette::teal;
    sprite(s, nullptr, "Board", "art/boards/board_1.svg", {kBoardArtSide, kBoardArtSide}, -10)
        .addComponent<BoardSurface>(boardMat);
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
        o.setTag(tags::kBoundary);
        o.transform().setPosition(r.pos);
        o.addComponent<engine::BoxCollider>(r.size).setMaterial(rimMat);
    }

    // Five pucks in a cross, the queen in the middle.
    const struct {
        glm::vec2 xz;
        int type;
    } spots[] = {{{0, 0}, CoinController::COIN_QUEEN},
                 {{0, 0.26f}, CoinController::COIN_BLACK},
                 {{0, -0.26f}, CoinController::COIN_WHITE},
                 {{0.26f, 0}, CoinController::COIN_WHITE},
                 {{-0.26f, 0}, CoinController::COIN_BLACK}};
    int n = 0;
    for (const auto& spot : spots) {
        Object& puck = s.create("Coin" + std::to_string(++n));
        puck.setTag(tags::kCoin);
        puck.transform().setPosition({spot.xz.x, kPieceY, spot.xz.y});
        puck.addComponent<engine::Rigidbody>(kPuckMass).setDrag(kPieceDrag);
        puck.addComponent<engine::CapsuleCollider>(kPuckRadius, kPieceHeight).setMaterial(pieceMat);
        const char* art = spot.type == CoinController::COIN_BLACK   ? "art/pucks/black_1.svg"
                          : spot.type == CoinController::COIN_WHITE ? "art/pucks/white_1.svg"
                                                                    : "art/pucks/queen_1.svg";
        const float box = 2.0f * kPuckRadius / kDiscFill / kPuckImageScale;
        sprite(s, &puck, "Img", art, {box, box}, 5)
            .transform()
            .setLocalScale(glm::vec3(kPuckImageScale));
        auto& cc = puck.addComponent<CoinController>();
        cc.coinIndex = n;
        cc.coinType = spot.type;
    }

    Object& panel = ui::fill(s, nullptr, "TutorialBoardPanel");
    Object& top = ui::element(s, &panel, "Hint", {0.5f, 0.0f}, {0, 40}, {1000, 200}, {0.5f, 0.0f});
    ui::rounded(top, Color::rgb(0x0B2A29).withAlpha(0.92f), 40).raycastTarget = false;
    ui::line(s, top, "HintTitle", "Try a shot", {0, 25}, {900, 80}, 60, ui::palette::gold);
    ui::line(s, top, "HintText", "Slide, press on the striker, pull back and let go", {0, 115},
             {900, 50}, 34, ui::palette::textLight, engine::FontStyle::Regular);
    auto& slider = ui::slider(s, &panel, "Slider1", {0.5f, 1.0f}, {0, -250}, {560, 64}, kSliderMin,
                              kSliderMax);
    slider.setValueWithoutNotify(0.0f);
    ui::action(s, panel, "HowToPlayButton", "How to play", {-230, 1740}, {420, 130},
               "art/ui/button_blue.svg", [] {
                   if (DataManager* dm = crossScene().dataManager(); dm && dm->tutorialManager)
                       dm->tutorialManager->showHowToPlay();
               });
    ui::action(s, panel, "TutorialHomeButton", "Home", {230, 1740}, {420, 130},
               "art/ui/button_green.svg", [] { TutorialBoardStarter::leaveTutorialBoard(); });
    buildStriker(s, cam, slider, pieceMat);
    s.create("TutorialBoardScene").addComponent<TutorialBoardStarter>();
}

}  // namespace quorvel
