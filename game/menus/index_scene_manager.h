#pragma once
// Two scene loaders for buttons: the menus' scene and the board's, by the names this build gives
// them. The four starters only load the board; they set nothing for it, so the board plays what
// the cross-scene state already says. No menu path calls them.
#include <string>

#include "engine/core/component.h"

namespace quorvel {

class IndexSceneManager : public engine::Component {
  public:
    // The names of scenes that exist: the menus' "Home2" and the board's "Game2".
    static const std::string STATIC_INDEX_SCENE;
    static const std::string STATIC_GAME_SCENE;

    // Both go the way the menus go (with the menu hub there): home clears an online match's
    // mark, as leaving a match does; the board takes the menus away and shows the loading popup.
    static void loadIndexScene();
    static void loadGameScene();

    void start2PlayerGame() { loadGameScene(); }
    void startComputerGame() { loadGameScene(); }
    void startLevelsGame() { loadGameScene(); }
    void startArcadeGame() { loadGameScene(); }
};

}  // namespace quorvel
