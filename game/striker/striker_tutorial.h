#pragma once
// The striker of the how-to-play demonstration board: it aims and shoots exactly like a match's
// striker (the same pull: striker_pull.h has it frame by frame), but belongs to no match. It never
// pauses and never hands a turn over, and nothing rests it again after its shot: a tutorial
// striker takes one shot per scene. It refuses presses while blocked, after its shot, and when
// computer-controlled.
#include "game/striker/pulled_striker.h"

namespace quorvel {

class StrikerTutorial : public PulledStriker {
  public:
    void changePlayerTurn();

    void awake() override;
    void update() override;
};

}  // namespace quorvel
