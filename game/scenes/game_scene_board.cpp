// The board scene's board: the backdrop, the board picture, the rim, the pockets and the pucks.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/board_surface.h"
#include "game/board/coin_controller.h"
#include "game/board/color_manager.h"
#include "game/board/pocket_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/board_layout.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/match/game_manager.h"
#include "game/scenes/game_scene_parts.h"
#include "game/scenes/item_art.h"
#include "game/ui/ui_kit.h"

namespace quorvel::game_scene {
namespace {

using namespace board;
using namespace tuning;
using engine::Object;
using engine::Scene;

// The puck pictures sit at half scale in a box twice the size, so the random theme's 0.45 reads
// as a slightly smaller puck rather than a dot.
constexpr float kPuckImageScale = 0.5f;

}  // namespace

Object& sprite(Scene& s, Object* parent, const std::string& name, const std::string& art,
               glm::vec2 size, int order, glm::vec3 local) {
    Object& o = s.create(name, parent);
    o.transform().setLocalPosition(local);
    auto& r = o.addComponent<engine::SpriteRenderer>(art, size);
    r.sortingOrder = order;
    return o;
}

Pockets buildBoard(Scene& s, const BoardMaterials& materials) {
    sprite(s, nullptr, "Bg", "", {60.0f, 60.0f}, -20)
        .getComponent<engine::SpriteRenderer>()
        ->color = ui::palette::teal;
    Object& boardPicture =
        sprite(s, nullptr, "Board", item_art::board(0), {kBoardArtSide, kBoardArtSide}, -10);

    // The rim: four boxes just outside the playing surface.
    for (const RimBox& r : rimBoxes()) {
        Object& o = s.create(r.name);
        o.setTag(tags::kBoundary);
        o.transform().setPosition(r.position);
        o.addComponent<engine::BoxCollider>(r.size).setMaterial(materials.rim);
    }

    // Pockets: a small trigger at each mouth, so a puck is potted once its centre is over the hole.
    Pockets pockets{};
    for (int i = 0; i < 4; ++i) {
        const std::string n = "PT" + std::to_string(i + 1);
        const glm::vec3 c = pocketCentre(i);
        Object& pt = s.create(n);
        pt.setTag(tags::kPocketTrigger);
        pt.transform().setPosition(c);
        auto& col = pt.addComponent<engine::CapsuleCollider>(pocketTriggerRadius(), kRimHeight);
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

    // The surface's friction acts on every piece that slides over the board.
    boardPicture.addComponent<BoardSurface>(materials.board);
    return pockets;
}

void buildPucks(Scene& s, const MatchCore& match, const Pockets& pockets, const Bars& bars,
                const BoardMaterials& materials) {
    GameManager& gm = *match.gm;
    ColorManager& cm = *match.looks;
    const auto& spots = openingLayout();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const auto& spot = spots[i];
        Object& puck = s.create("Coin" + std::to_string(i + 1));
        puck.setTag(tags::kCoin);
        puck.transform().setPosition({spot.xz.x, kPieceY, spot.xz.y});
        puck.addComponent<engine::Rigidbody>(kPuckMass).setDrag(kPieceDrag);
        puck.addComponent<engine::CapsuleCollider>(kPuckRadius, kPieceHeight)
            .setMaterial(materials.puck);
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
        if (spot.type == CoinController::COIN_BLACK)
            cm.blackCoinRefList.push_back(r);
        else if (spot.type == CoinController::COIN_WHITE)
            cm.whiteCoinRefList.push_back(r);
        else
            cm.queenCoinRef = r;

        auto& cc = puck.addComponent<CoinController>();
        cc.coinIndex = static_cast<int>(i) + 1;
        cc.coinType = spot.type;
        cc.pt1Pos = pockets.points[0];
        cc.pt2Pos = pockets.points[1];
        cc.pt3Pos = pockets.points[2];
        cc.pt4Pos = pockets.points[3];
        cc.p1_GotoB = bars.p1.black->ref();
        cc.p1_GotoW = bars.p1.white->ref();
        cc.p2_GotoB = bars.p2.black->ref();
        cc.p2_GotoW = bars.p2.white->ref();
        cc.challenge_Goto = bars.challenge.ref();
        cc.match = &gm;
    }
}

}  // namespace quorvel::game_scene
