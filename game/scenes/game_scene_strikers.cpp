// The board scene's strikers: each body with its rings, aim guide and spawn point, and the
// control object with its touch area, power gauge, baseline mover and controller.
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "game/common/board_geometry.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/match/game_manager.h"
#include "game/online/ai_controller.h"
#include "game/online/online_search.h"
#include "game/scenes/game_scene_parts.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_trigger_controller.h"
#include "game/ui/ui_kit.h"

namespace quorvel::game_scene {
namespace {

using namespace board;
using namespace tuning;
using engine::Color;
using engine::Object;
using engine::Scene;

// Blends each channel in a straight line, alpha included: t = 0 gives a and t = 1 gives b. t is
// not clamped, so callers keep it between 0 and 1.
Color mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t);
}

}  // namespace

// Builds two separate root objects at the same spot: the body, which carries the collider, rings
// and aim guide, and the control, which carries the touch area, gauge and controller. They are
// joined only by the pointers set below. Any player other than 1 is built as player 2.
StrikerParts buildStriker(Scene& s, int player, GameManager& gm, engine::Slider& slider,
                          const Pockets& pockets, const BoardMaterials& materials) {
    const std::string id = std::to_string(player);
    const float z = player == 1 ? -kBaselineZ : kBaselineZ;
    // Turned half round on the far baseline, player 2's local +z also points at the board's
    // centre.
    const float facing = player == 1 ? 0.0f : 180.0f;

    Object& body = s.create("Striker" + id);
    body.setTag(tags::kStriker);
    body.transform().setPosition({0, kPieceY, z});
    body.transform().setEulerAngles({0, facing, 0});
    body.addComponent<engine::Rigidbody>(kStrikerMass).setDrag(kPieceDrag);
    auto& col = body.addComponent<engine::CapsuleCollider>(kStrikerRadius, kPieceHeight);
    // A trigger reports overlaps but pushes nothing, so the striker starts out unable to shove a
    // puck it lies on. The material set next matters only while the collider is solid.
    col.setTrigger(true);
    col.setMaterial(materials.striker);
    // The disc fills 0.88 of its picture, so the box is about 1.136 diameters wide and the drawn
    // disc matches the collider.
    const float box = 2.0f * kStrikerRadius / kDiscFill;
    Object& img = sprite(s, &body, "StrikerImg" + id, "art/strikers/striker_1.svg", {box, box}, 6);

    // The rings use order 4, below the pucks at 5 and the striker at 6, so they show only around
    // the pieces. All three start hidden.
    Object& power = sprite(s, &body, "PowerCircle" + id, "art/fx/power_circle.svg",
                           {box * 1.1f, box * 1.1f}, 4);
    power.getComponent<engine::SpriteRenderer>()->color = Color(1, 1, 1, 0.8f);
    power.setActive(false);
    Object& glow =
        sprite(s, &body, "GlowCircle" + id, "art/fx/glow_circle.svg", {box * 1.6f, box * 1.6f}, 4);
    glow.getComponent<engine::SpriteRenderer>()->color = ui::palette::gold;
    glow.setActive(false);
    Object& blocked = sprite(s, &body, "BlockedGlow" + id, "art/fx/blocked_glow.svg",
                             {box * 1.6f, box * 1.6f}, 4);
    blocked.setActive(false);

    // The aim guide rides on the body, so it turns with the striker's facing (local +z).
    Object& aim = s.create("AimGuide" + id, &body);
    auto& guide = aim.addComponent<AimGuide>();
    // Past the disc's edge at 1 radius and the power ring's box, which ends at 1.1 / 0.88 = 1.25
    // radii.
    guide.start = kStrikerRadius * 1.35f;
    guide.minLength = 0.3f;
    guide.maxLength = 1.35f;
    guide.headLength = 0.3f;
    guide.shaft = sprite(s, &aim, "AimShaft" + id, "art/fx/aim_shaft.svg", {0.12f, 1.0f}, 7)
                      .getComponent<engine::SpriteRenderer>();
    guide.shaft->color = Color(1, 1, 1, 0.9f);
    // Sized from guide.headLength, which therefore has to be set before this line.
    guide.head =
        &sprite(s, &aim, "AimHead" + id, "art/fx/aim_head.svg", {0.34f, guide.headLength}, 7);
    guide.setPower(0.0f);
    aim.setActive(false);

    Object& spawn = s.create("SpawnOuter" + id);
    // Beyond kHalf by 1.2 units, on the player's own side.
    spawn.transform().setPosition({0, kPieceY, player == 1 ? -(kHalf + 1.2f) : kHalf + 1.2f});
    spawn.transform().setEulerAngles({0, facing, 0});

    Object& control = s.create("StrikerController" + id);
    control.transform().setPosition({0, kPieceY, z});
    // Larger than the disc itself, so a finger need not land exactly on the striker.
    control.addComponent<engine::TouchArea>(kStrikerRadius * 2.4f);

    // The power gauge stands beside the striker, clear of the largest ring, on the control object
    // so that it follows the slider but not the aim. It fills toward the board's centre.
    Object& gaugeObj = s.create("PowerGauge" + id, &control);
    auto& gauge = gaugeObj.addComponent<PowerGauge>();
    constexpr int kSegments = 10;
    constexpr float kSegmentPitch = 0.095f;
    // The control object is never turned here, unlike the body, so player 2's direction has to be
    // flipped by sign.
    const float inward = player == 1 ? 1.0f : -1.0f;
    const float gaugeLength = kSegmentPitch * kSegments;
    gauge.offset = 0.68f;
    // The ten segments take 0.95 units; the extra 0.08 leaves the track 0.04 longer at each end.
    // It is drawn at order 8, under the segments at 9.
    sprite(s, &gaugeObj, "GaugeTrack" + id, "art/fx/gauge_track.svg", {0.24f, gaugeLength + 0.08f},
           8)
        .transform()
        .setLocalEulerAngles({0, player == 1 ? 0.0f : 180.0f, 0});
    for (int i = 0; i < kSegments; ++i) {
        // Runs from 0 to 1 over the segments. The fifth has t = 4/9 and is 8/9 of the way to gold;
        // the sixth has t = 5/9 and is 1/9 of the way from gold to red.
        const float t = static_cast<float>(i) / static_cast<float>(kSegments - 1);
        // Green for a soft shot, gold in the middle, red at full power.
        const Color c = t < 0.5f ? mix(ui::palette::primary, ui::palette::gold, t * 2.0f)
                                 : mix(ui::palette::gold, ui::palette::danger, t * 2.0f - 1.0f);
        // Centre of the segment measured from the gauge's middle: -0.4275 for the first and
        // +0.4275 for the last. Multiplying by inward keeps the green end nearest the player's own
        // edge on both sides.
        const float along = (static_cast<float>(i) + 0.5f) * kSegmentPitch - gaugeLength * 0.5f;
        Object& seg = sprite(s, &gaugeObj, "GaugeSegment" + id + "_" + std::to_string(i + 1),
                             "art/fx/gauge_segment.svg", {0.15f, kSegmentPitch * 0.72f}, 9,
                             {0.0f, 0.0f, inward * along});
        auto* r = seg.getComponent<engine::SpriteRenderer>();
        r->color = c;
        // Pushed from the soft end to the full-power end, so the index in the list follows the
        // power.
        gauge.segments.push_back(r);
    }
    gaugeObj.setActive(false);
    auto& mover = control.addComponent<StrikerBaseMover>();
    // Despite the field's name, this takes the control object, not the StrikerController component
    // added below.
    mover.strikerController = &control;
    mover.strikerVisual = &body;
    mover.baseMoverSlider = &slider;
    // Made before the online search and the body's trigger handler, because both store its
    // address. Its mainCameraRef is left for buildGameScene to set.
    auto& sc = control.addComponent<StrikerController>();
    sc.visualObject = &body;
    sc.powerCircleObject = &power;
    sc.glowCircleObject = &glow;
    sc.strikerBlockedGlowObject = &blocked;
    sc.match = &gm;
    sc.thisPlayer = player == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2;
    sc.spawnOuterRef = &spawn;
    sc.powerGauge = &gauge;
    sc.aimGuide = &guide;

    // The online opponent's probes: striker-sized triggers spread along the baseline, out of the
    // board while no online search runs.
    Object& holder = s.create("AI_Striker_Holder" + id);
    auto& search = control.addComponent<OnlineSearch>();
    search.controller = &sc;
    search.AI_Striker_Holder = &holder;
    constexpr int kProbes = 7;
    constexpr float kProbeSpan = 1.2f;
    for (int k = 0; k < kProbes; ++k) {
        // Spaces the probes evenly: k = 0 gives -1.2, k = 3 gives 0 and k = 6 gives 1.2, a step of
        // 0.4. The float product comes first, so the division by the integer 6 is not truncated.
        const float x = -kProbeSpan + 2.0f * kProbeSpan * static_cast<float>(k) / (kProbes - 1);
        Object& probe = s.create("AIProbe" + id + "_" + std::to_string(k + 1), &holder);
        // Each player's probes carry their own tag, so the two sets can be told apart.
        probe.setTag(player == 1 ? tags::kAiList1 : tags::kAiList2);
        probe.transform().setPosition({x, kPieceY, z});
        probe.transform().setEulerAngles({0, facing, 0});
        probe.addComponent<engine::CapsuleCollider>(kStrikerRadius, kPieceHeight).setTrigger(true);
        probe.addComponent<Ai_Controller>();
        search.AI_Striker_List.push_back(&probe);
    }
    holder.setActive(false);

    // Sits on the body because the collider is there, and reaches the controller on the other
    // object through this pointer.
    auto& trig = body.addComponent<StrikerTriggerController>();
    trig.strikerController = &sc;
    trig.match = &gm;
    trig.pt1Pos = pockets.points[0];
    trig.pt2Pos = pockets.points[1];
    trig.pt3Pos = pockets.points[2];
    trig.pt4Pos = pockets.points[3];
    return {&control, &body, img.getComponent<engine::SpriteRenderer>(), &sc};
}

}  // namespace quorvel::game_scene
