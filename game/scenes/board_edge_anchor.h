#pragma once
// Keeps an interface element a fixed distance outside one edge of the board as the camera shows
// it. Player 2's slider needs this: face to face the camera slides toward player 2 and the board
// moves up the screen, while in the other seatings it stays centred, so no one place under the
// top bar suits every seating.
#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace quorvel {

class BoardEdgeAnchor : public engine::Component {
  public:
    engine::Camera* camera = nullptr;  // null: the main camera
    float edgeZ = 0.0f;                // world z of the board edge the element sits beside
    float gap = 0.0f;                  // reference pixels from that edge to the element's pivot

    // After the frame's camera glides and seating turns, before drawing.
    void lateUpdate() override;
};

}  // namespace quorvel
