#pragma once
// Board geometry in world units, shared by the board scene and the layout checks.
//
// The board lies in the x-z plane, centred at the origin; a layout point (x, z) is the world x
// and world z of a puck. Player 1 (the phone's owner) shoots from the baseline at negative z.
// Sizes follow a standard 74 cm board: every length is BOARD_HALF_SIDE * (size in cm) / 37.
namespace quorvel {

struct BoardGeometry {
    // The playing surface is the square |x| <= BOARD_HALF_SIDE, |z| <= BOARD_HALF_SIDE.
    static constexpr float BOARD_HALF_SIDE = 2.95f;
    static constexpr float BOARD_SIDE_CM = 74.0f;

    // 3.18 cm pucks, 4.13 cm striker, 4.45 cm pockets (diameters).
    static constexpr float PUCK_RADIUS = BOARD_HALF_SIDE * 2.0f * 3.18f / BOARD_SIDE_CM / 2.0f;
    static constexpr float STRIKER_RADIUS = BOARD_HALF_SIDE * 2.0f * 4.13f / BOARD_SIDE_CM / 2.0f;
    static constexpr float POCKET_RADIUS = BOARD_HALF_SIDE * 2.0f * 4.45f / BOARD_SIDE_CM / 2.0f;

    // Pocket centres sit at (+-POCKET_CENTRE, +-POCKET_CENTRE): each pocket touches two rims.
    static constexpr float POCKET_CENTRE = BOARD_HALF_SIDE - POCKET_RADIUS;

    // The striker's centre runs along z = -BASELINE_Z (player 1) and z = +BASELINE_Z (player 2),
    // for x from -BASELINE_HALF_LENGTH to +BASELINE_HALF_LENGTH.
    static constexpr float BASELINE_Z = 2.30f;
    static constexpr float BASELINE_HALF_LENGTH = 1.35f;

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
