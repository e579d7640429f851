// The board scene as its builder leaves it, before any component has woken: every object in
// creation order with its place in the tree, tag, activity, transform, the settings of its
// engine components and what the game's components were wired to, then every component in the
// order it was made (the order of their updates). Compared line by line with
// tests/data/game_scene_objects.txt, so a rearrangement of the builder keeps the scene object for
// object. After an intended change to the scene, rewrite the record with
//   QUORVEL_UPDATE_SCENE_RECORD=1 build/tests/test_game_scenes --gtest_filter='GameSceneBuild.*'
// and commit it.
#include "game/scenes/game_scene.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/camera_bound.h"
#include "game/board/challenge_top_bar.h"
#include "game/board/coin_controller.h"
#include "game/board/color_manager.h"
#include "game/board/pocket_controller.h"
#include "game/board/starbar_loader.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/scenes/board_edge_anchor.h"
#include "game/striker/aim_guide.h"
#include "game/striker/power_gauge.h"
#include "game/striker/striker_base_mover.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_trigger_controller.h"
#include "game/ui/game_info_banner.h"
#include "game/ui/toast_controller.h"
#include "tests/support/game_fixture.h"

namespace {

// The parent of the folder QUORVEL_SOURCE_RESOURCES names is taken as the project root, so the
// path does not hang on the directory the test is started from. Comparison and rewrite share it,
// so a rewritten record replaces the very file the next run reads.
std::filesystem::path recordPath() {
    return std::filesystem::path(QUORVEL_SOURCE_RESOURCES).parent_path() / "tests" / "data" /
           "game_scene_objects.txt";
}

// Takes the type from the object itself, not from the declared type: typeid on a reference to a
// polymorphic class looks up the most derived class. A component held as engine::Component is
// therefore recorded under its own class name, namespace included.
std::string typeName(const engine::Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns a buffer allocated with malloc, so it has to be released with
    // std::free; the default deleter would call delete on it.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is used, so a line still names its type. The result is
    // copied into the returned string before the buffer is freed at the end of the function.
    return status == 0 && readable ? readable.get() : mangled;
}

// Three decimals: the record must not hang on the last bit of a computed place.
std::string num(float v) {
    // snprintf never writes past the 32 bytes and always ends the string, so a huge value would be
    // cut short instead of overrunning the buffer.
    char b[32];
    // Negative zero compares equal to 0.0 and is replaced by plain zero; otherwise a sign left
    // over from a multiplication would print as -0.000 and differ from a recorded 0.000.
    std::snprintf(b, sizeof b, "%.3f", static_cast<double>(v) == 0.0 ? 0.0 : v);
    return b;
}
std::string vec(glm::vec2 v) {
    return "(" + num(v.x) + " " + num(v.y) + ")";
}
std::string vec(glm::vec3 v) {
    return "(" + num(v.x) + " " + num(v.y) + " " + num(v.z) + ")";
}
// Writes w first, then x, y and z. The comparison is of text, so a quaternion and its negation
// count as different although they stand for the same turn.
std::string turn(glm::quat q) {
    return "q(" + num(q.w) + " " + num(q.x) + " " + num(q.y) + " " + num(q.z) + ")";
}
std::string colour(engine::Color c) {
    return "rgba(" + num(c.r) + " " + num(c.g) + " " + num(c.b) + " " + num(c.a) + ")";
}

// Climbs from the object to its root, putting each parent's name in front: P1Black inside P1Panel
// gives P1Panel/P1Black. Two siblings of the same name get the same path, so what tells them apart
// in the record is the position of their lines.
std::string path(const engine::Object* o) {
    if (!o) return "none";
    std::string p = o->name();
    for (const engine::Object* up = o->parent(); up; up = up->parent()) p = up->name() + "/" + p;
    return p;
}
// The part after # tells apart components that sit on one object. The component must already be
// attached, since object() is called on it without a check.
std::string path(const engine::Component* c) {
    return c ? path(&c->object()) + "#" + typeName(*c) : "none";
}
// The match a striker answers to, by the component that implements it.
std::string matchPath(const quorvel::StrikerMatch* m) {
    // StrikerMatch is an interface, so this casts across to the component side of whatever object
    // implements it. A null pointer, or an implementation that is not a component, comes out as
    // "none".
    return path(dynamic_cast<const engine::Component*>(m));
}
// An empty reference ends up in the Object overload as null and is written as "none", like an
// unset pointer.
std::string path(engine::ObjectRef r) {
    return path(r.get());
}
template <typename T>
std::string paths(const std::vector<T*>& list) {
    // Keeps the order and the gaps of the list: a null entry is written as "none" in its place,
    // and an empty list as []. The element type picks the path overload, so lists of objects and
    // lists of components both work.
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? " " : "") + path(list[i]);
    return out + "]";
}

// The three numbers are bounciness, static friction and dynamic friction, in that order. A
// collider without a material is written as "none", which keeps it apart from one whose material
// is all zeros.
std::string material(const std::shared_ptr<engine::PhysicsMaterial>& m) {
    if (!m) return "none";
    return "(" + num(m->bounciness()) + " " + num(m->staticFriction()) + " " +
           num(m->dynamicFriction()) + ")";
}

// The settings of one component that the builder chose; for the game's components, what they
// were wired to.
std::string describe(const engine::Component& c) {
    // No boolalpha is set, so the flags streamed below appear as 0 or 1. Numbers that may carry a
    // fraction go through num instead of straight into the stream, whose default precision would
    // write them differently.
    std::ostringstream o;
    // The type name comes before the casts, so a component that matches none of them still gets a
    // line. Adding, removing or moving such a component shows in the record, but its settings do
    // not until it has a branch here.
    o << typeName(c);
    // The first cast that succeeds decides and the rest are skipped. When adding a type that
    // derives from one already tested, put its branch before the base's, or it will be described
    // as the base.
    if (auto* r = dynamic_cast<const engine::RectTransform*>(&c)) {
        o << " anchors " << vec(r->anchorMin) << vec(r->anchorMax) << " pivot " << vec(r->pivot)
          << " at " << vec(r->anchoredPosition) << " size " << vec(r->sizeDelta) << " order "
          << r->sortingOrder;
    } else if (auto* s = dynamic_cast<const engine::SpriteRenderer*>(&c)) {
        o << " '" << s->sprite << "' " << vec(s->size) << " " << colour(s->color) << " order "
          << s->sortingOrder;
    } else if (auto* i = dynamic_cast<const engine::Image*>(&c)) {
        // Enums are written as their numbers, so inserting a value in the middle of one changes
        // recorded lines even when the builder still makes the same choice.
        o << " '" << i->sprite << "' " << colour(i->color) << " fill "
          << static_cast<int>(i->fillMethod) << " " << num(i->fillAmount) << " corner "
          << num(i->cornerRadius) << " raycast " << i->raycastTarget;
    } else if (auto* t = dynamic_cast<const engine::Text*>(&c)) {
        // The text goes in as it is, between quotes. It has to stay on one line, because the
        // record is read back line by line and an embedded line break would shift what follows.
        o << " '" << t->text << "' " << num(t->fontSize) << " " << colour(t->color) << " font "
          << static_cast<int>(t->font) << " align " << static_cast<int>(t->alignment) << " wrap "
          << t->wrap << " shrink " << t->shrinkToFit;
    } else if (auto* sh = dynamic_cast<const engine::Shadow*>(&c)) {
        o << " " << colour(sh->effectColor) << " " << vec(sh->effectDistance);
    } else if (auto* ol = dynamic_cast<const engine::Outline*>(&c)) {
        o << " " << colour(ol->effectColor) << " " << vec(ol->effectDistance);
    } else if (auto* sl = dynamic_cast<const engine::Slider*>(&c)) {
        o << " " << num(sl->minValue) << ".." << num(sl->maxValue) << " value " << num(sl->value());
    } else if (auto* cap = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        o << " r " << num(cap->radius()) << " h " << num(cap->height()) << " trigger "
          << cap->isTrigger() << " material " << material(cap->material());
    } else if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        o << " " << vec(box->size()) << " trigger " << box->isTrigger() << " material "
          << material(box->material());
    } else if (auto* rb = dynamic_cast<const engine::Rigidbody*>(&c)) {
        o << " mass " << num(rb->mass()) << " drag " << num(rb->drag());
    } else if (auto* cam = dynamic_cast<const engine::Camera*>(&c)) {
        o << " size " << num(cam->orthographicSize) << " " << colour(cam->backgroundColor);
    } else if (auto* ta = dynamic_cast<const engine::TouchArea*>(&c)) {
        o << " r " << num(ta->radius);
    } else if (auto* p = dynamic_cast<const engine::ParticleBurst*>(&c)) {
        o << " " << p->burstCount << " " << num(p->speedMin) << ".." << num(p->speedMax) << " life "
          << num(p->lifetime) << " size " << num(p->particleSize) << " confetti " << p->confetti
          << " " << colour(p->startColor);
    } else if (auto* gm = dynamic_cast<const quorvel::GameManager*>(&c)) {
        // Wires are recorded as paths, not addresses, which differ from run to run. A reference
        // the builder no longer sets turns into "none", and one that points elsewhere shows the
        // other object's path, so either mistake appears as a changed line.
        o << " strikers " << path(gm->strikerController1) << " " << path(gm->strikerController2)
          << " sliders " << path(gm->slider1) << " " << path(gm->slider2) << " "
          << path(gm->slider1Parent) << " " << path(gm->slider2Parent) << " markers "
          << path(gm->player1Complete) << " " << path(gm->player2Complete) << " players "
          << path(gm->playerManager) << " toast " << path(gm->toastController) << " banner "
          << path(gm->gameInfoBanner) << " looks " << path(gm->colorManager) << " bars "
          << path(gm->topBarLocal) << " " << path(gm->topBarChallenges) << " panel "
          << path(gm->mainPanel) << " camera " << path(gm->mainCamera) << " pile "
          << path(gm->rewardPile) << " " << path(gm->rewardPileValue) << " target "
          << path(gm->challengeTarget) << " " << path(gm->challengeTopBar) << " seats "
          << path(gm->whichSidePopup) << " undo " << path(gm->undoButton) << " names "
          << path(gm->p1NameText) << " " << path(gm->p2NameText) << " avatars "
          << path(gm->p1Avatar) << " " << path(gm->p2Avatar);
    } else if (auto* pm = dynamic_cast<const quorvel::PlayerManager*>(&c)) {
        o << " match " << path(pm->gameManager) << " rings " << path(pm->profileProgress1) << " "
          << path(pm->profileProgress2) << " trays " << path(pm->blackCoinScore1) << " "
          << path(pm->whiteCoinScore1) << " " << path(pm->queenCoinScore1) << " "
          << path(pm->blackCoinScore2) << " " << path(pm->whiteCoinScore2) << " "
          << path(pm->queenCoinScore2);
    } else if (auto* cc = dynamic_cast<const quorvel::CoinController*>(&c)) {
        // The match is cast here because matchPath accepts just a StrikerMatch. The index and type
        // come first, so two pucks whose wires are identical still have lines that differ.
        o << " #" << cc->coinIndex << " type " << cc->coinType << " pockets " << path(cc->pt1Pos)
          << " " << path(cc->pt2Pos) << " " << path(cc->pt3Pos) << " " << path(cc->pt4Pos)
          << " trays " << path(cc->p1_GotoB) << " " << path(cc->p1_GotoW) << " "
          << path(cc->p2_GotoB) << " " << path(cc->p2_GotoW) << " " << path(cc->challenge_Goto)
          << " match " << path(dynamic_cast<const engine::Component*>(cc->match));
    } else if (auto* sc = dynamic_cast<const quorvel::StrikerController*>(&c)) {
        o << " player " << static_cast<int>(sc->thisPlayer) << " body " << path(sc->visualObject)
          << " rings " << path(sc->powerCircleObject) << " " << path(sc->glowCircleObject) << " "
          << path(sc->strikerBlockedGlowObject) << " camera " << path(sc->mainCameraRef)
          << " match " << matchPath(sc->match) << " spawn " << path(sc->spawnOuterRef) << " gauge "
          << path(sc->powerGauge) << " aim " << path(sc->aimGuide);
    } else if (auto* st = dynamic_cast<const quorvel::StrikerTriggerController*>(&c)) {
        o << " striker " << path(st->strikerController) << " match " << matchPath(st->match)
          << " pockets " << path(st->pt1Pos) << " " << path(st->pt2Pos) << " " << path(st->pt3Pos)
          << " " << path(st->pt4Pos);
    } else if (auto* bm = dynamic_cast<const quorvel::StrikerBaseMover*>(&c)) {
        o << " control " << path(bm->strikerController) << " body " << path(bm->strikerVisual)
          << " slider " << path(bm->baseMoverSlider);
    } else if (auto* tc = dynamic_cast<const quorvel::ToastController*>(&c)) {
        o << " bg " << path(tc->bgImg) << " glow " << path(tc->glowImg) << " text "
          << path(tc->textValue) << " confetti " << path(tc->confettieSmall) << " "
          << path(tc->confettiePlaced);
    } else if (auto* b = dynamic_cast<const quorvel::GameInfoBanner*>(&c)) {
        o << " banner " << path(b->banner) << " text " << path(b->msgText);
    } else if (auto* ct = dynamic_cast<const quorvel::ChallengeTopBar*>(&c)) {
        o << " stars " << path(ct->starbarLoader) << " lives " << path(ct->livesText) << " "
          << path(ct->livesBase) << " " << path(ct->livesImage) << " targets "
          << path(ct->targetText) << " " << path(ct->targetsBase);
    } else if (auto* pc = dynamic_cast<const quorvel::PocketController*>(&c)) {
        o << " fx " << path(pc->particle) << " " << path(pc->pocketCloseObject) << " "
          << path(pc->pocketTargetGlowObject);
    } else if (auto* ag = dynamic_cast<const quorvel::AimGuide*>(&c)) {
        o << " shaft " << path(ag->shaft) << " head " << path(ag->head) << " " << num(ag->start)
          << " " << num(ag->minLength) << ".." << num(ag->maxLength) << " " << num(ag->headLength);
    } else if (auto* pg = dynamic_cast<const quorvel::PowerGauge*>(&c)) {
        // The order of the segments counts: the same ones listed in another order give a different
        // line.
        o << " offset " << num(pg->offset) << " segments " << paths(pg->segments);
    } else if (auto* ea = dynamic_cast<const quorvel::BoardEdgeAnchor*>(&c)) {
        o << " camera " << path(ea->camera) << " edge " << num(ea->edgeZ) << " gap "
          << num(ea->gap);
    } else if (auto* cb = dynamic_cast<const quorvel::CameraBound*>(&c)) {
        o << " bounds " << vec(cb->targetBounds.size);
    } else if (auto* cm = dynamic_cast<const quorvel::ColorManager*>(&c)) {
        // References are recorded one by one, but the lists of art and colours just by their
        // length. Adding a picture to a list changes this line; exchanging one picture for another
        // does not.
        o << " board " << path(cm->boardImg) << " bg " << path(cm->bg) << " pucks "
          << paths(cm->blackCoinRefList) << " " << paths(cm->whiteCoinRefList) << " "
          << path(cm->queenCoinRef) << " strikers " << path(cm->striker1Img) << " "
          << path(cm->striker2Img) << " pockets " << paths(cm->pocketParticleColors)
          << " slider glows " << path(cm->sliderGlow1) << " " << path(cm->sliderGlow2) << " icons "
          << path(cm->p1_Black) << " " << path(cm->p1_White) << " " << path(cm->p1_Queen) << " "
          << path(cm->p2_Black) << " " << path(cm->p2_White) << " " << path(cm->p2_Queen)
          << " challenge " << paths(cm->challengeShadows) << " " << paths(cm->challengeOutLines)
          << " art " << cm->boardImages.size() << " " << cm->strikerImages.size() << " "
          << cm->blackCoinImages.size() << " " << cm->whiteCoinImages.size() << " "
          << cm->queenCoinImages.size() << " colours " << cm->boardBgColor.size() << " "
          << cm->boardBgColors.size();
    }
    return o.str();
}

// Each object takes one line, followed by its components indented by four spaces, so the position
// of a line is part of what is compared. The update order closes the list under its own heading.
std::vector<std::string> describeScene(const engine::Scene& scene) {
    std::vector<std::string> lines;
    for (const auto& obj : scene.objects()) {
        const engine::Object& o = *obj;
        const engine::Transform& t = o.transform();
        lines.push_back(path(&o) + " | " + o.tag() + " | " + (o.activeSelf() ? "on" : "off") +
                        " | " + vec(t.localPosition()) + " " + turn(t.localRotation()) + " " +
                        vec(t.localScale()));
        for (const auto& c : o.components()) lines.push_back("    " + describe(*c));
    }
    // Across objects, the order the components were made in is the order they update in.
    lines.push_back("update order:");
    // The runtime lists components from beyond this scene too, so they are filtered by the scene
    // they belong to. hasObject() has to be asked before object(), and entries that are null or
    // have no object are passed over.
    for (const engine::Component* c : engine::Runtime::instance().componentsInCreationOrder())
        if (c && c->hasObject() && c->object().scene() == &scene) lines.push_back("    " + path(c));
    return lines;
}

class GameSceneBuild : public game_test::GameFixture {};

TEST_F(GameSceneBuild, TheBuilderMakesTheRecordedSceneObjectForObject) {
    // The app has to exist before the builder runs, because part of what it makes goes into the
    // running scene and not into the local one below.
    makeApp();
    // Built as a scene load builds it (the hubs go into the running scene), not yet live: no
    // component has woken, so what is read is the builder's own work.
    engine::Scene scene("Game2");
    quorvel::buildGameScene(scene);
    // Taken straight after the build, with no frame stepped in between, since a component that
    // wakes may change the settings read here.
    const std::vector<std::string> built = describeScene(scene);

    // Rewriting needs a value that begins with 1; unset, empty or 0 leads to the comparison. The
    // null test must come first, because getenv returns null for an unset variable.
    if (const char* update = std::getenv("QUORVEL_UPDATE_SCENE_RECORD"); update && *update == '1') {
        std::ofstream out(recordPath());
        for (const std::string& l : built) out << l << "\n";
        // The skip ends the test here, so a rewriting run is reported as skipped and cannot be
        // mistaken for a comparison that passed.
        GTEST_SKIP() << "wrote " << recordPath() << " (" << built.size() << " lines)";
    }

    std::ifstream in(recordPath());
    ASSERT_TRUE(in) << "no record at " << recordPath();
    std::vector<std::string> recorded;
    // getline drops the line break, so the entries have the same form as those in built, and the
    // break after the last line adds no empty entry.
    for (std::string l; std::getline(in, l);) recorded.push_back(l);
    ASSERT_GT(recorded.size(), 100u) << "the record is too short to be a board scene";

    int shown = 0;
    // Runs to the longer of the two lists, so lines that exist on one side are reported against
    // "(nothing)". With 300 lines built and 298 recorded, the last two are compared with nothing.
    const std::size_t n = std::max(built.size(), recorded.size());
    // The lists are matched by position, with no search for moved lines. One object inserted near
    // the top shifts the lines below it and makes most of them differ, so reporting stops after
    // twelve; the first one shown is the place to look.
    for (std::size_t i = 0; i < n && shown < 12; ++i) {
        // The two arms have different types, so the result is a temporary string; binding it to a
        // const reference keeps it alive until the end of the loop body.
        const std::string& want = i < recorded.size() ? recorded[i] : "(nothing)";
        const std::string& got = i < built.size() ? built[i] : "(nothing)";
        if (want == got) continue;
        ADD_FAILURE() << "line " << i + 1 << "\n  recorded: " << want << "\n  built:    " << got;
        ++shown;
    }
    // Gives both totals even when the loop stopped at its limit before reaching the end of the
    // shorter list.
    EXPECT_EQ(built.size(), recorded.size());
}

}  // namespace
