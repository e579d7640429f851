/*
 * Assembles the board scene by calling the part builders in a fixed order and passing each one the
 * references that earlier parts returned. The match controller is made early and handed round, so
 * the parts fill in its fields as they are built; the strikers, the looks and the tuning panel
 * come late because they need what the others made. One set of materials is created per scene and
 * the same shared instances go to the board, the pieces and the tuning panel. Registering the
 * scene gives the runtime only the builder function.
 */
#include "game/scenes/game_scene.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_material.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/board/camera_bound.h"
#include "game/board/color_manager.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/common/scene_names.h"
#include "game/match/game_manager.h"
#include "game/scenes/game_scene_parts.h"
#include "game/scenes/hubs.h"
#include "game/scenes/item_art.h"
#include "game/scenes/match_popups.h"
#include "game/striker/striker_controller.h"
#include "game/ui/ui_kit.h"

namespace quorvel {
namespace game_scene {

using namespace board;
using namespace tuning;
using engine::Color;
using engine::Object;
using engine::Scene;

engine::Camera& buildBoardCamera(Scene& s) {
    Object& camObj = s.create("Main Camera");
    camObj.setTag(engine::Camera::kMainCameraTag);
    camObj.transform().setPosition({0, 10, 0});
    // The board lies in the x-z plane, so a pitch of 90 degrees turns the camera straight down
    // onto it.
    camObj.transform().setEulerAngles({90, 0, 0});
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.backgroundColor = ui::palette::teal;
    auto& bound = camObj.addComponent<CameraBound>();
    // The board's width with a margin, and room above and below it for the panels and sliders.
    bound.targetBounds.size = {kBoardArtSide * 1.08f, kBoardArtSide * 1.08f * 16.0f / 9.0f, 0.0f};
    // Half the bounds' height: 1.08 * 16 / 9 gives 1.92 board sides, so this is 0.96 of a side. On
    // a 9:16 screen the view is then 1.08 sides wide.
    cam.orthographicSize = bound.targetBounds.size.y / 2.0f;
    return cam;
}

BoardMaterials makeBoardMaterials() {
    BoardMaterials m;
    // Strikers and pucks start alike, each kind on a material of its own so the tuning panel can
    // change one without the other.
    m.striker = std::make_shared<engine::PhysicsMaterial>(pieceMaterial());
    m.puck = std::make_shared<engine::PhysicsMaterial>(pieceMaterial());
    m.rim = std::make_shared<engine::PhysicsMaterial>(rimMaterial());
    // This one goes to the BoardSurface component in buildBoard, while the other three are set on
    // colliders.
    m.board = std::make_shared<engine::PhysicsMaterial>(surfaceMaterial());
    return m;
}

// Must run before buildBars and the parts after it, which dereference both pointers. Most
// references of the two components are still unset on return and are filled in by later parts.
MatchCore buildMatchCore(Scene& s, engine::Camera& camera) {
    Object& gmObj = s.create("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    gm.mainCamera = &camera;
    Object& cmObj = s.create("ColorManager");
    auto& cm = cmObj.addComponent<ColorManager>();
    gm.colorManager = &cm;
    return {&gmObj, &gm, &cm};
}

void wireLooks(Scene& s, ColorManager& cm, const Pockets& pockets, const Bars& bars,
               const BaselineSliders& sliders, const StrikerParts& striker1,
               const StrikerParts& striker2) {
    // One entry per shop item, in the shop's order.
    cm.boardImages = item_art::boards();
    cm.boardBgColor = item_art::boardBackdrops();
    // Written out here rather than taken from item_art, so a board added there needs its colour
    // added at the same position in this list.
    cm.boardBgColors = {Color::rgb(0x0F3B3A), Color::rgb(0x3B1F0F), Color::rgb(0x12304F),
                        Color::rgb(0x2E1A47), Color::rgb(0x0F3B3A)};
    cm.strikerImages = item_art::strikers();
    cm.blackCoinImages = item_art::blackPucks();
    cm.whiteCoinImages = item_art::whitePucks();
    cm.queenCoinImages = item_art::queens();
    // Found by the names buildBoard gives them and used at once, so both objects must already
    // exist under exactly these names.
    cm.boardImg = s.find("Board")->getComponent<engine::SpriteRenderer>();
    cm.bg = s.find("Bg")->getComponent<engine::SpriteRenderer>();
    cm.striker1Img = striker1.image;
    cm.striker2Img = striker2.image;
    for (auto* fx : pockets.fx) cm.pocketParticleColors.push_back(fx);
    cm.sliderGlow1 = sliders.glow[0];
    cm.sliderGlow2 = sliders.glow[1];
    cm.p1_Black = bars.p1.blackIcon;
    cm.p1_White = bars.p1.whiteIcon;
    cm.p1_Queen = bars.p1.queenIcon;
    cm.p2_Black = bars.p2.blackIcon;
    cm.p2_White = bars.p2.whiteIcon;
    cm.p2_Queen = bars.p2.queenIcon;
}

}  // namespace game_scene

// The structs passed between the parts are locals that end with this function, so a part has to
// copy the pointers it keeps rather than hold a reference to a struct.
void buildGameScene(engine::Scene& s) {
    using namespace game_scene;
    ensureHubs();
    engine::Camera& camera = buildBoardCamera(s);
    const BoardMaterials materials = makeBoardMaterials();
    const Pockets pockets = buildBoard(s, materials);
    const MatchCore match = buildMatchCore(s, camera);
    const Bars bars = buildBars(s, match);
    const BaselineSliders sliders = buildBaselineSliders(s, *match.gm, camera);
    buildFeedback(s, *bars.mainPanel, *match.gm);
    buildBoardControls(s, *bars.mainPanel, match);
    buildSeatChoice(s, match);
    buildPucks(s, match, pockets, bars, materials);

    GameManager& gm = *match.gm;
    const StrikerParts striker1 = buildStriker(s, 1, gm, *sliders.slider[0], pockets, materials);
    const StrikerParts striker2 = buildStriker(s, 2, gm, *sliders.slider[1], pockets, materials);
    // The link runs both ways: buildStriker stores the match in each controller, and the control
    // objects it returns are stored back in the match here.
    gm.strikerController1 = striker1.control;
    gm.strikerController2 = striker2.control;
    // Strikers shoot up (player 1) or down (player 2) the board from their baselines.
    for (auto* c : {striker1.controller, striker2.controller}) c->mainCameraRef = &camera;

    // Needs the pictures of the pockets, panels, sliders and both strikers, so it can only follow
    // all of them.
    wireLooks(s, *match.looks, pockets, bars, sliders, striker1, striker2);
    buildMatchPopups(s, gm);
    buildTuningPanel(s, *bars.mainPanel, materials, striker1, striker2);
}

void registerScenes() {
    engine::Runtime::instance().registerScene(scenes::kGame, buildGameScene);
}

}  // namespace quorvel
