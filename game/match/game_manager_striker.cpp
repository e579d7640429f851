// The match as its strikers see it (StrikerMatch): whether a shot may start and whose pucks it
// aims at.
#include "game/match/game_manager.h"

#include "game/player/cross_scene.h"

namespace quorvel {

bool GameManager::mayShoot(ShotFrom from) const {
    if (isMatchOver()) return false;
    // The pause holds fingers only: a computer's shot chosen before a pause began is fired when
    // its wait (which the pause stops) runs out. A finger waits while the match stands still and
    // while any popup is over the board (the pause popup before its freeze, the pages, the
    // tuning panel): a pull under one is called off, never fired.
    return from == ShotFrom::Plan || (!isGamePaused() && !crossScene().popups().top());
}

int GameManager::colourOf(TURN player) const {
    return seatColour(seatOf(player));
}

}  // namespace quorvel
