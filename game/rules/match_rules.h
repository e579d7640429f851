#pragma once
// The end of a match as pure functions: when the board counts as cleared, what each player
// scored and who won. GameManager counts the pucks and tallies off its board and asks these; the
// referee of online matches asks them of its own board.
#include "game/common/enums.h"

namespace quorvel {

// The pucks still on the board (or on their way back to it).
struct PucksLeft {
    int total = 0;  // the queen included
    int black = 0;
    int white = 0;
};

// Free style and challenges end with every puck gone; black and white ends once either colour is
// gone.
bool boardCleared(const PucksLeft& left, bool freeStyle, bool challenge);

// A player's score: every puck they were credited in free style, their own colour's in black
// and white (`ownColour` a pieces::k* kind).
int playerScore(bool freeStyle, int ownColour, int blacks, int whites);

// The winner of a finished match: player 1 only with the higher score.
TURN matchWinner(int score1, int score2);

}  // namespace quorvel
