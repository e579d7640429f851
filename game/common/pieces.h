#pragma once
// The pieces of a board, as numbers every layer can use: the kinds of puck and how many there are.
namespace quorvel::pieces {
inline constexpr int kBlack = 0;
inline constexpr int kWhite = 1;
inline constexpr int kQueen = 2;
// Nine black, nine white and the queen.
inline constexpr int kCount = 19;
}  // namespace quorvel::pieces
