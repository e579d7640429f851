#pragma once
// Where the board's fixed parts and the break stand, shared by the board scene and by the
// referee's board, which lays out the same physics away from any scene.
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace quorvel::board {

// One puck of the break: its place on the board (x, z) and its kind (CoinController::COIN_*).
struct PuckSpot {
    glm::vec2 xz;
    int type;
};

// The break: the queen in the middle, a ring of six and a ring of twelve, colours alternating.
// Nineteen spots, in the order the board's pucks are made (the match's coinList order).
const std::vector<PuckSpot>& openingLayout();

// The rim: four boxes just outside the playing surface.
struct RimBox {
    const char* name;
    glm::vec3 position;
    glm::vec3 size;
};
const std::array<RimBox, 4>& rimBoxes();

// The pockets: a small trigger at each mouth, so a puck is potted once its centre is over the
// hole. Corners in the order the pockets are made (PT1 .. PT4).
glm::vec3 pocketCentre(int index);
float pocketTriggerRadius();

}  // namespace quorvel::board
