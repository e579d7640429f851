#pragma once
// The computer's memory of shots that got it nowhere. When a computer finds, at the start of its
// turn, a board it has found before (the same pucks in play, each where it was), whatever it
// played from that board last time changed nothing in the end: play came back round to the same
// place. So it remembers the shots it played from each board and, from a board it has seen,
// tries others. Without it two computers can trade the same two shots for ever (seen: the queen
// potted with a foul and put back every turn, while the last puck, behind a baseline, was never
// reached).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "game/striker/ai_shot.h"

namespace quorvel {

class FutileShots {
  public:
    using Board = std::uint64_t;
    // The board as a computer finds it: which pucks are in play and where, to a hundredth of a
    // board unit; a puck on its way home after a foul counts as home, one in a pocket as gone.
    static Board boardOf(const std::vector<engine::ObjectRef>& coins);

    // The computer's turn starts on `board`.
    void turnStarts(Board board);
    // Takes out of both lists the shots already played from this turn's board. When that would
    // leave no shot at all, the board's record starts afresh and every shot is open again.
    void screen(std::vector<AI_Shot>& pocketShots, std::vector<AI_Shot>& fallbacks);
    // `shot` was played from this turn's board.
    void played(const AI_Shot& shot);

  private:
    bool matches(const AI_Shot& a, const AI_Shot& b) const;

    std::unordered_map<Board, std::vector<AI_Shot>> played_;
    Board board_ = 0;
};

}  // namespace quorvel
