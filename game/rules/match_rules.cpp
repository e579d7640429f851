/*
 * Decides when a match ends, its scores and its winner purely from the values passed in, keeping
 * no state.
 */
#include "game/rules/match_rules.h"

#include "game/common/pieces.h"

namespace quorvel {

bool boardCleared(const PucksLeft& left, bool freeStyle, bool challenge) {
    if (challenge || freeStyle) return left.total <= 0;
    return left.black <= 0 || left.white <= 0;
}

int playerScore(bool freeStyle, int ownColour, int blacks, int whites) {
    if (freeStyle) return blacks + whites;
    return ownColour == pieces::kWhite ? whites : blacks;
}

TURN matchWinner(int score1, int score2) {
    // A tie, say 7 to 7, goes to PLAYER_2.
    return score1 > score2 ? TURN::PLAYER_1 : TURN::PLAYER_2;
}

}  // namespace quorvel
