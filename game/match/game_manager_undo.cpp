// Undo of the last move: a snapshot of the whole position at each hand-over, and putting it back.
//
// Choices where the rules leave room:
// - A snapshot is the position a shooter faces as their turn is given: every puck (where it lies
//   and whether it is in play), both players' tallies and queen marks, a queen waiting for cover,
//   the combo streak, and who shoots. Undo puts all of it back, so a potted puck that comes back
//   to the board is no longer credited to anyone.
// - The restored position goes to the player whose shot it takes back: undoing a shot lets its
//   shooter take it again. The turn is given the way a hand-over gives it (the striker glides in
//   from off the board, the banner names the shooter, the view and the panels turn for them),
//   never as an extra turn of whoever was waiting.
// - Against the computer, undo takes back the player's own last shot together with every shot the
//   computer played in reply, and gives the player their shot again; taking back only the
//   computer's reply would just have it play the same position again.
// - A puck that was off the board (credited, or a queen waiting for cover) in the snapshot stays
//   off; only pucks that were in play are brought back.
// - No shot is scored by an undo: the restored queen and combo are those of the snapshot.
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/shot_replay.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "game/ui/cheers_manager.h"

namespace quorvel {

void GameManager::takeUndoSnapshot() {
    MatchState m = state_;
    readPieces(m.pos, m.inPlay);
    undo_.push_back(m);
}

void GameManager::restoreMove(const MatchState& m) {
    // The shot taken back is not there to be replayed.
    if (shotReplay) shotReplay->forgetLastShot();
    for (std::size_t i = 0; i < m.pos.size() && i < coinList_.size(); ++i) {
        CoinController* c = coinList_[i];
        if (m.inPlay[i]) {
            c->undoCoinToPos({m.pos[i].x, board::kPieceY, m.pos[i].y});
        } else if (c->isCoinActive || c->isResettingCoin || c->isUndoing) {
            // Off the board in the snapshot: it leaves again, uncredited changes and all.
            c->isCoinActive = c->isResettingCoin = c->isUndoing = false;
            c->object().setActive(false);
        }
    }
    apply(event::Restore{m});
    // Counters set as they are, without the count-up of a credit.
    if (playerManager) playerManager->UI_Update(true);
    turnPotList_.clear();
    isStrikerPotted_ = false;

    // Whoever was waiting leaves the baseline: their settle glide stops, and their striker goes off
    // the board, or it would take touches (and block pucks) in the other's turn.
    stopAllRoutines();
    for (int p : {1, 2}) {
        StrikerController* s = striker(p);
        if (!s || !s->isStrikerRested) continue;
        s->isStrikerRested = false;
        toggleStriker(p, false, false);
    }
    // A hand-over to the restored shooter, exactly as the turn cycle gives one; it takes this
    // position's snapshot again, so a second undo finds the one before it.
    changePlayerTurnPhase2();
}

void GameManager::undoButtonPressed() {
    StrikerController* s = striker(state_.shooter);
    // Only while the shooter is on the baseline, waiting: never during a shot or its scoring.
    const bool waiting = phase_ == TurnPhase::Aiming && s && s->isStrikerRested &&
                         !s->isMouseDown() && !s->isAiFinalPhase();
    if (isGamePaused() || !waiting || s->isControllerAI) return;
    // While the shooter waits, the newest snapshot is the board as it lies now (taken when this
    // turn was given); the shot to take back is the one before it. Nothing to take back before
    // the first shot.
    if (undo_.size() < 2) return;
    std::size_t target = undo_.size() - 2;
    // Against the computer, the computer's replies go back with the player's shot: step back to the
    // last position the player faced before them.
    if (StrikerController* other = striker(state_.shooter == 1 ? 2 : 1);
        other && other->isControllerAI) {
        while (target > 0 && undo_[target].turn != state_.shooter) --target;
        if (undo_[target].turn != state_.shooter) return;
    }
    const MatchState m = undo_[target];
    undo_.resize(target);
    restoreMove(m);
}

}  // namespace quorvel
