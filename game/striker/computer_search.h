#pragma once
// The computer's choice of shot, apart from the board: among the candidates its search recorded,
// the longest shot into a pocket, else the longest plain shot; and the distance its power follows.
// The search itself (its phases, the casts from each baseline position) is StrikerController's,
// in computer_search.cpp.
#include <vector>

#include "game/striker/ai_shot.h"

namespace quorvel {

struct ComputerChoice {
    const AI_Shot* shot = nullptr;  // into the candidate lists; null when both are empty
    float power = 0.0f;             // the distance the thrust and the power circle follow
};

ComputerChoice chooseComputerShot(const std::vector<AI_Shot>& pocketShots,
                                  const std::vector<AI_Shot>& fallbacks, float maxDist);

}  // namespace quorvel
