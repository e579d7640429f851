#pragma once
// A new player's first match opens on the how-to-play pages. The match calls this once, as it
// gives its first turn, with the turn of its panels toward the first shooter (the pages face the
// same way); the pages then behave as they do from the pause popup ("Next" or Skip, then
// "Got it"; the back key closes them; the match runs on behind them).
//
// They open when no match had started before this one, whatever its mode, for a player who came
// in by the home screen and has not yet gone through (or skipped) the tutorial's pages in this
// run; or when the tutorial itself led here (its level 1). Not in a real online match, where the
// other player and the server's clock wait for no one, and not for a match started straight from
// the command line, which skips the first run's screens altogether.
#include <glm/glm.hpp>

namespace quorvel::firstMatch {

// Whether the pages were opened.
// `realOnline`: the match is a real online one (the Online screen plays on a game server).
bool onFirstTurn(const glm::vec3& facing, bool realOnline);

}  // namespace quorvel::firstMatch
