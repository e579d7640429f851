/*
 * Numbers toasts and cheers separately: FOUL is 1 in one, 0 in the other.
 */
#pragma once
namespace quorvel {
enum class TOAST_TYPE {
    AWESOME = 0,
    FOUL = 1,
    COMBO = 2,
    TURN_CHANGE = 3,
    QUEEN_POTTED = 4,
    QUEEN_COVERED = 5,
    GAME_WON = 6,
    GAME_LOST = 7
};
enum class CHEER_TYPE { FOUL = 0, HAPPY_WORD = 1, COMBO = 2 };
}  // namespace quorvel
