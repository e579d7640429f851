#pragma once
// The parts of the board scene "Game2", built by buildGameScene in this order (the order objects
// and components are made in is the order they wake and update in, so it is kept):
//   camera → board (rim, pockets) → match controller and looks → bars and panels →
//   baseline sliders → feedback (toast, banner, prize) → board controls → seat choice →
//   pucks → strikers and their controls → looks' references → popups → tuning panel.
// Each part makes its objects and wires what it made into the match; later parts take the
// earlier parts' results. Scene values (places, sizes, artwork, colours) stay in the parts.
//   game_scene.cpp          the order, the camera, the materials, the looks' references
//   game_scene_board.cpp    the board, the rim, the pockets, the pucks
//   game_scene_panels.cpp   the bars and panels, the sliders, the feedback, controls, seat choice
//   game_scene_strikers.cpp the strikers with their rings, aim guide, gauge and controls
//   game_scene_tuning.cpp   the tuning panel of the materials and masses, and its button
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/scenes/challenge_bar.h"

namespace engine {
class Camera;
class Image;
class Object;
class ParticleBurst;
class PhysicsMaterial;
class Scene;
class Slider;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace quorvel {

class ColorManager;
class GameManager;
class StrikerController;

namespace game_scene {

// Sprite boxes hold the disc at 88 % of their width (the rest is the soft shadow).
inline constexpr float kDiscFill = 0.88f;

// A world sprite on a new object under `parent` (or at the root).
engine::Object& sprite(engine::Scene& s, engine::Object* parent, const std::string& name,
                       const std::string& art, glm::vec2 size, int order,
                       glm::vec3 local = glm::vec3(0.0f));

struct BoardMaterials {
    std::shared_ptr<engine::PhysicsMaterial> striker;
    std::shared_ptr<engine::PhysicsMaterial> puck;
    std::shared_ptr<engine::PhysicsMaterial> rim;
    std::shared_ptr<engine::PhysicsMaterial> board;  // the playing surface under the pieces
};

struct Pockets {
    engine::Object* points[4];  // "PT1Pos" .. "PT4Pos": where a potted piece glides to
    engine::ParticleBurst* fx[4];
};

// The match controller and the looks, made before anything refers to them.
struct MatchCore {
    engine::Object* object;  // "GameManager"
    GameManager* gm;
    ColorManager* looks;
};

// One player's panel in the top bar.
struct Panel {
    engine::Image* avatar;
    engine::Image* ring;
    engine::Text* name;
    engine::Object* black;
    engine::Object* white;
    engine::Object* queen;
    engine::Image* blackIcon;
    engine::Image* whiteIcon;
    engine::Image* queenIcon;
    engine::Object* marker;
};

struct Bars {
    engine::Object* mainPanel;
    Panel p1;
    Panel p2;
    ChallengeBar challenge;
};

struct BaselineSliders {
    engine::Slider* slider[2];
    engine::Image* glow[2];  // the tracks the looks tint
};

struct StrikerParts {
    engine::Object* control;
    engine::Object* body;
    engine::SpriteRenderer* image;
    StrikerController* controller;
};

BoardMaterials makeBoardMaterials();
engine::Camera& buildBoardCamera(engine::Scene& s);
// The backdrop, the board picture with its surface, the rim and the four pockets.
Pockets buildBoard(engine::Scene& s, const BoardMaterials& materials);
MatchCore buildMatchCore(engine::Scene& s, engine::Camera& camera);
// The main panel with both players' panels, the challenge bar and the player manager.
Bars buildBars(engine::Scene& s, const MatchCore& match);
BaselineSliders buildBaselineSliders(engine::Scene& s, GameManager& gm, engine::Camera& camera);
// The toast with its confetti, the board's info banner and an online room's prize.
void buildFeedback(engine::Scene& s, engine::Object& mainPanel, GameManager& gm);
// The undo button under the board.
void buildBoardControls(engine::Scene& s, engine::Object& mainPanel, const MatchCore& match);
// The popup in which two people on one phone choose how they sit.
void buildSeatChoice(engine::Scene& s, const MatchCore& match);
// The nineteen pieces of the break, wired to the pockets, the trays and the challenge bar.
void buildPucks(engine::Scene& s, const MatchCore& match, const Pockets& pockets, const Bars& bars,
                const BoardMaterials& materials);
StrikerParts buildStriker(engine::Scene& s, int player, GameManager& gm, engine::Slider& slider,
                          const Pockets& pockets, const BoardMaterials& materials);
// The looks' artwork lists and the pictures and effects they recolour.
void wireLooks(engine::Scene& s, ColorManager& looks, const Pockets& pockets, const Bars& bars,
               const BaselineSliders& sliders, const StrikerParts& striker1,
               const StrikerParts& striker2);
// The tuning panel ("EditModeManager") over the live materials and bodies, and its button.
void buildTuningPanel(engine::Scene& s, engine::Object& mainPanel, const BoardMaterials& materials,
                      const StrikerParts& striker1, const StrikerParts& striker2);

}  // namespace game_scene
}  // namespace quorvel
