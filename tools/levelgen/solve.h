#pragma once
// quorvel-levelgen solve: proves challenge levels by playing them. Each level is played headless by
// the game itself with the hard computer on player 1 (--autoplay --autoplay-difficulty hard, or
// the easy or normal computer to see what a weaker player clears):
// before every shot it tries its candidate shots (baseline places × aims at the pucks, two powers
// each) on copies of the board with the real physics and plays the best, so a level is searched
// best first, one shot ahead. Each level is played on a few seeds, the levels in parallel over the
// cores; a won run proves the level winnable within its lives and records the shots it needed and
// the lives it had left (its margin).
#include <string>
#include <vector>

namespace quorvel::levelgen {

struct SolveOptions {
    std::string game;            // the game's program
    std::string layouts;         // the layout file to play; the game's own unless playOwnLayouts
    bool playOwnLayouts = true;  // false: the game reads `layouts` in place of its shipped file
    std::string difficulty = "hard";  // the computer playing the levels: easy, normal or hard
    int firstLevel = 1;
    int lastLevel = 0;  // 0: every level of the file
    int seeds = 3;
    int jobs = 0;        // 0: one per core
    std::string report;  // TSV written here; standard output when empty
};

struct LevelProof {
    int level = 0;
    int targets = 0;
    int lives = 0;
    int seedsWon = 0;
    int bestShots = -1;   // the fewest shots of a won run, -1 when none was won
    int bestMargin = -1;  // the most lives left by a won run
};

int runSolve(const SolveOptions& options);

}  // namespace quorvel::levelgen
