#include "game/tutorial/first_match.h"

#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/tutorial/tutorial_manager.h"

namespace quorvel::firstMatch {

bool onFirstTurn(const glm::vec3& facing, bool realOnline) {
    auto& ls = crossScene().localStorage();
    const bool ledHere = ls.isFirstGame;
    ls.isFirstGame = false;
    TutorialManager* tm = crossScene().menus().tutorial;
    if (!tm) return false;
    // The match counted itself as it started: one counted is this one alone.
    const bool firstEver = ls.getTotalGamesPlayed() <= 1;
    const bool open =
        ledHere || (firstEver && ls.homeScreenShown && !tm->doneThisRun && !realOnline);
    if (!open) return false;
    tm->showHowToPlay();
    tm->faceHowToPlay(facing);
    return true;
}

}  // namespace quorvel::firstMatch
