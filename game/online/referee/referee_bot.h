#pragma once
// A seeded player for bots and tests: it picks a shot the way a person aiming at a pocket would.
// It is never part of judging; the same seed and board give the same shot on every build.
#include <cstdint>

#include "game/online/referee/referee_board.h"

namespace quorvel::referee {

// A small seeded generator that gives the same numbers on every build and machine.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    float uniform(float lo, float hi);
};

// A shot for the seat holding the turn: a puck (of the shooter's colour first in black and
// white) sent at a pocket along a clear line, struck hard enough to reach it; a random shot up
// the board when no line is clear. Always inside the bands and never from a place where the
// striker sits on a puck.
ShotNumbers botShot(const Board& board, Rng& rng);

}  // namespace quorvel::referee
