/*
 * Decides, on a first turn, whether the how-to-play page opens, and turns it to the given facing;
 * true means it was opened.
 */
#include "game/menus/first_match.h"

#include "game/player/cross_scene.h"
#include "game/menus/data_manager.h"
#include "game/online/net_match.h"
#include "game/player/local_storage.h"
#include "game/tutorial/tutorial_manager.h"

namespace quorvel::firstMatch {

bool onFirstTurn(const glm::vec3& facing) {
    auto& ls = crossScene().localStorage();
    const bool ledHere = ls.isFirstGame;
    // Used up before the checks below, so even a call that returns false spends it.
    ls.isFirstGame = false;
    DataManager* dm = crossScene().dataManager();
    TutorialManager* tm = dm ? dm->tutorialManager : nullptr;
    if (!tm) return false;
    // The match counted itself as it started: one counted is this one alone.
    const bool firstEver = ls.getTotalGamesPlayed() <= 1;
    const bool realOnline = ls.isOnlineMatch && netLink::configured();
    // ledHere is enough alone; the other conditions matter only without it.
    const bool open =
        ledHere || (firstEver && dm->homeScreenShown && !tm->doneThisRun && !realOnline);
    if (!open) return false;
    tm->showHowToPlay();
    tm->faceHowToPlay(facing);
    return true;
}

}  // namespace quorvel::firstMatch
