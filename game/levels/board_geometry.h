#pragma once
// Board geometry in world units for the layout checks, taken from the board scene's own measures
// (game/common/board_geometry.h) so a layout is judged on the board it is played on.
//
// The board lies in the x-z plane, centred at the origin; a layout point (x, z) is the world x
// and world z of a puck. Player 1 (the phone's owner) shoots from the baseline at negative z.
#include "game/common/board_geometry.h"

namespace quorvel {

struct BoardGeometry {
    // The playing surface is the square |x| <= BOARD_HALF_SIDE, |z| <= BOARD_HALF_SIDE.
    static constexpr float BOARD_HALF_SIDE = board::kHalf;

    static constexpr float PUCK_RADIUS = board::kPuckRadius;
    static constexpr float STRIKER_RADIUS = board::kStrikerRadius;
    static constexpr float POCKET_RADIUS = board::kPocketRadius;

    // Pocket centres sit at (+-POCKET_CENTRE, +-POCKET_CENTRE), inset like the board art.
    static constexpr float POCKET_CENTRE = board::kPocketCentre;

    // The striker's centre runs along z = -BASELINE_Z (player 1) and z = +BASELINE_Z (player 2),
    // for x over the baseline slider's range.
    static constexpr float BASELINE_Z = board::kBaselineZ;
    static constexpr float BASELINE_HALF_LENGTH = board::kSliderMax;

    // What a playable layout keeps clear (the editorial filter of the shipped levels):
    // the gap between a puck's edge and any rim,
    static constexpr float RIM_GAP = 2.0f * PUCK_RADIUS;
    // the least distance from a puck's centre to any point of either baseline segment, so a
    // striker anywhere on its baseline never starts on a puck,
    static constexpr float BASELINE_CLEARANCE = PUCK_RADIUS + STRIKER_RADIUS;
    // the least distance from a puck's centre to a pocket centre, so no puck starts in a mouth,
    static constexpr float POCKET_CLEARANCE = POCKET_RADIUS + 2.0f * PUCK_RADIUS;
    // and the least distance between two puck centres (touching is allowed, overlapping is not).
    static constexpr float PUCK_SPACING = 2.0f * PUCK_RADIUS;

    // The largest |x| or |z| of a puck centre that keeps RIM_GAP to the rims.
    static constexpr float PUCK_CENTRE_LIMIT = BOARD_HALF_SIDE - PUCK_RADIUS - RIM_GAP;

    // The match has nine pucks of each colour and one queen.
    static constexpr int PUCKS_PER_COLOUR = 9;
    static constexpr int QUEENS = 1;
};

}  // namespace quorvel
