#pragma once
// The way between the game's screens, as the menus build it: what the board, the online screens,
// the tutorial and the result screen ask for when they are done. The menu hub implements it; the
// layers under the menus reach it through the cross-scene state (crossScene().menus().flow) and
// never the menus themselves.
#include <string>

#include "game/common/enums.h"

namespace quorvel {

class SceneFlow {
  public:
    // Leaves for the home scene and its home screen.
    virtual void showHomeScreen() = 0;
    // Loads the board for the match the cross-scene state describes.
    virtual void showGameScreen() = 0;
    // Loads the result screen of the match that just ended.
    virtual void showGameOverScreen() = 0;
    // The matchmaking screen back over the board, as an online match's result.
    virtual void showMultiplayerGameOver() = 0;
    // A simulated online room's match: the board, against the computer under its found name.
    virtual void startOnlineMatch() = 0;
    // The level list.
    virtual void showLevelView() = 0;
    // The screen the next home scene opens on, with a message for it when `title` is not empty.
    virtual void showOnNextHome(SCREEN_TYPE screen, std::string title = {}, std::string header = {},
                                std::string footer = {}) = 0;
    // The result screen's top bar.
    virtual void showGameoverTop() = 0;
    virtual void hideTopBottom() = 0;
    virtual void resetTopBar() = 0;
    // As the top bar's back arrow.
    virtual void backButtonAction() = 0;
    // Which screen the menus show.
    virtual SCENE_ON activeScreen() const = 0;

  protected:
    ~SceneFlow() = default;
};

}  // namespace quorvel
