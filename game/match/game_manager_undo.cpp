// Undo of the last move: a snapshot of every puck at each hand-over, and putting the board back.
//
// Choices where the rules leave room:
// - The restored position goes to the player whose shot it takes back. A hand-over snapshot
//   records the positions at the start of the new turn together with the player who shot before
//   it; undo gives the turn to the player who was about to shoot from those positions (the other
//   one, when the snapshot was a hand-over that passed the turn), so undoing a shot lets its
//   shooter take it again.
// - A puck that was already off the board (potted and credited) when the snapshot was taken stays
//   off: only pucks that were in play at the snapshot are brought back. Tallies are not restored.
#include "engine/core/object.h"
#include "game/match/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/striker/striker_controller.h"

namespace quorvel {

void GameManager::updateMovesOutput() {
    MovesOutput m;
    m.moveIndex = static_cast<int>(movesOutputList.size());
    m.playerTurn = currentPlayerTurn;
    m.nextTurn = currentPlayerTurn;
    if (!isSameTurn) m.nextTurn = currentPlayerTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
    for (std::size_t i = 0; i < m.pos.size() && i < coinList.size(); ++i) {
        const CoinController* c = coinList[i];
        // A puck still on its way back from an undo is recorded where it is going.
        m.pos[i] = c->isUndoing ? c->undoLastPos : c->transform().position();
        m.inPlay[i] = c->isCoinActive || c->isResettingCoin || c->isUndoing;
    }
    movesOutputList.push_back(m);
}

void GameManager::undoLastMove() {
    if (movesOutputList.empty()) return;
    MovesOutput m = movesOutputList.back();
    movesOutputList.pop_back();
    for (std::size_t i = 0; i < m.pos.size() && i < coinList.size(); ++i) {
        if (!m.inPlay[i]) continue;
        coinList[i]->undoCoinToPos(m.pos[i]);
    }
    isSameTurn = true;
    currentPlayerTurn = m.nextTurn;
    changePlayerTurn(true);
}

void GameManager::undoButtonPressed() {
    StrikerController* s = striker(currentPlayerTurn == TURN::PLAYER_1 ? 1 : 2);
    // Only while the shooter is on the baseline, waiting: never during a shot or its scoring.
    const bool waiting = s && s->isStrikerRested && !s->isMouseDown && !s->isAiFinalPhase &&
                         !isInvoking(&GameManager::changePlayerTurnPhase2);
    if (matchOver_ || isGamePaused || !waiting || s->isControllerAI) return;
    // While the shooter waits, the newest snapshot is the board as it lies now (taken when this
    // turn was given); the shot to take back is the one before it. Nothing to take back before
    // the first shot.
    if (movesOutputList.size() < 2) return;
    movesOutputList.pop_back();
    const TURN waitingTurn = currentPlayerTurn;
    if (movesOutputList.back().nextTurn != waitingTurn) {
        // The waiting striker leaves the board, or it would still take touches in the other's turn.
        s->isStrikerRested = false;
        toggleStriker(waitingTurn == TURN::PLAYER_1 ? 1 : 2, false);
    }
    undoLastMove();
}

}  // namespace quorvel
