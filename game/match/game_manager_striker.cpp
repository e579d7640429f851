// The match as its strikers see it (StrikerMatch): whether a shot may start and whose pucks it
// aims at.
#include "game/match/game_manager.h"

namespace quorvel {

bool GameManager::mayShoot(ShotFrom from) const {
    if (isMatchOver()) return false;
    // The pause flag holds fingers only: a computer's shot chosen before a pause began is fired
    // when its wait (which the pause stops) runs out.
    return from == ShotFrom::Plan || !isGamePaused();
}

int GameManager::colourOf(TURN player) const {
    return seatColour(seatOf(player));
}

}  // namespace quorvel
