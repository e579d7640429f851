#pragma once
// The challenge level's top bar on the board: the target counter (a black and a white puck and
// the targets left), the lives (a heart and the lives left) and the star bar with its three stars.
// It starts hidden (scale 0); the match shows it in a challenge level.
#include "engine/core/handle.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace quorvel {

class ColorManager;
class GameManager;

struct ChallengeBar {
    engine::Object* panel = nullptr;          // "TopBarChallenges"
    engine::Object* targetCounter = nullptr;  // where potted targets fly, and what bounces
    // The flight goal of a potted target: the target counter.
    engine::ObjectRef ref() const;
};

// Builds the bar under `mainPanel` and wires it into the match (topBarChallenges,
// challengeTopBar, challengeTarget) and into the looks (the bar's shadows and outlines take the
// backdrop colour; the counter's puck icons take the puck set).
ChallengeBar buildChallengeBar(engine::Scene& scene, engine::Object& mainPanel, GameManager& gm,
                               ColorManager& cm);

}  // namespace quorvel
