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
#include "game/match/cheers_manager.h"
#include "game/match/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/shot_replay.h"
#include "game/menus/data_manager.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"

namespace quorvel {

void GameManager::updateMovesOutput() {
    MovesOutput m;
    m.moveIndex = static_cast<int>(movesOutputList.size());
    m.playerTurn = currentPlayerTurn;
    m.nextTurn = currentPlayerTurn;
    if (!isSameTurn)
        m.nextTurn = currentPlayerTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
    for (std::size_t i = 0; i < m.pos.size() && i < coinList.size(); ++i) {
        const CoinController* c = coinList[i];
        // A puck on its way somewhere is recorded where it is going: back from an undo, or home
        // after a foul.
        if (c->isUndoing)
            m.pos[i] = c->undoLastPos;
        else if (c->isResettingCoin)
            m.pos[i] = c->isChallengeCoin ? c->challengeCoinPos : c->coinPos;
        else
            m.pos[i] = c->transform().position();
        m.inPlay[i] = c->isCoinActive || c->isResettingCoin || c->isUndoing;
        if (c == queenObjectRef) m.queenIndex = static_cast<int>(i);
    }
    if (playerManager) {
        m.p1_blacks = playerManager->p1_blacks;
        m.p1_white = playerManager->p1_white;
        m.p2_blacks = playerManager->p2_blacks;
        m.p2_white = playerManager->p2_white;
        m.p1_hasQueen = playerManager->p1_hasQueen;
        m.p2_hasQueen = playerManager->p2_hasQueen;
    }
    m.isQueenHolding = isQueenHolding;
    m.isCoverPotted = isCoverPotted;
    m.comboText = std::to_string(comboCount());
    movesOutputList.push_back(m);
}

void GameManager::restoreMove(const MovesOutput& m) {
    // The shot taken back is not there to be replayed.
    if (shotReplay) shotReplay->forgetLastShot();
    for (std::size_t i = 0; i < m.pos.size() && i < coinList.size(); ++i) {
        CoinController* c = coinList[i];
        if (m.inPlay[i]) {
            c->undoCoinToPos(m.pos[i]);
        } else if (c->isCoinActive || c->isResettingCoin || c->isUndoing) {
            // Off the board in the snapshot: it leaves again, uncredited changes and all.
            c->isCoinActive = c->isResettingCoin = c->isUndoing = false;
            c->object().setActive(false);
        }
    }
    if (playerManager) {
        playerManager->p1_blacks = m.p1_blacks;
        playerManager->p1_white = m.p1_white;
        playerManager->p2_blacks = m.p2_blacks;
        playerManager->p2_white = m.p2_white;
        playerManager->p1_hasQueen = m.p1_hasQueen;
        playerManager->p2_hasQueen = m.p2_hasQueen;
        playerManager->UI_Update(
            true);  // counters set as they are, without the count-up of a credit
    }
    isQueenHolding = m.isQueenHolding;
    isCoverPotted = m.isCoverPotted;
    queenObjectRef = m.queenIndex >= 0 && static_cast<std::size_t>(m.queenIndex) < coinList.size()
                         ? coinList[static_cast<std::size_t>(m.queenIndex)]
                         : nullptr;
    setComboText(m.comboText);
    turnPotList.clear();
    somethingPotted = false;
    isStrikerPotted = false;
    isInFoul = false;

    // Whoever was waiting leaves the baseline: their settle glide stops, and their striker goes off
    // the board, or it would take touches (and block pucks) in the other's turn.
    stopAllRoutines();
    for (int p : {1, 2}) {
        StrikerController* s = striker(p);
        if (!s || !s->isStrikerRested) continue;
        s->isStrikerRested = false;
        isSameTurn = false;
        toggleStriker(p, false);
    }
    // A hand-over to the restored shooter, exactly as the turn cycle gives one; it takes this
    // position's snapshot again, so a second undo finds the one before it.
    currentPlayerTurn = m.nextTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
    isSameTurn = false;
    changePlayerTurnPhase2();
}

void GameManager::undoLastMove() {
    if (movesOutputList.empty()) return;
    const MovesOutput m = movesOutputList.back();
    movesOutputList.pop_back();
    restoreMove(m);
}

void GameManager::undoButtonPressed() {
    StrikerController* s = striker(currentPlayerTurn == TURN::PLAYER_1 ? 1 : 2);
    // Only while the shooter is on the baseline, waiting: never during a shot or its scoring.
    const bool waiting = phase_ == TurnPhase::Aiming && s && s->isStrikerRested &&
                         !s->isMouseDown() && !s->isAiFinalPhase();
    if (isGamePaused || !waiting || s->isControllerAI) return;
    // While the shooter waits, the newest snapshot is the board as it lies now (taken when this
    // turn was given); the shot to take back is the one before it. Nothing to take back before
    // the first shot.
    if (movesOutputList.size() < 2) return;
    std::size_t target = movesOutputList.size() - 2;
    // Against the computer, the computer's replies go back with the player's shot: step back to the
    // last position the player faced before them.
    if (StrikerController* other = striker(currentPlayerTurn == TURN::PLAYER_1 ? 2 : 1);
        other && other->isControllerAI) {
        while (target > 0 && movesOutputList[target].nextTurn != currentPlayerTurn) --target;
        if (movesOutputList[target].nextTurn != currentPlayerTurn) return;
    }
    const MovesOutput m = movesOutputList[target];
    movesOutputList.resize(target);
    restoreMove(m);
}

}  // namespace quorvel
