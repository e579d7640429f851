#pragma once
// The board's pause: the pause button and the back key open the pause popup, and half a second
// later the game's time stops (physics, the turn clock, delayed calls and game-time tweens), so
// the popup has grown in before everything holds still. An online match is never frozen: the
// other side does not wait. Closing the popup within that half second leaves time running.
//
// The back key on the board, one answer per press, the first that applies:
//   a full-screen ad up   → nothing (the ad has the screen; a revive ad still pays)
//   tuning panel open     → it closes (and time runs again)
//   how-to-play open      → it closes (as its skip); the pages stand over everything
//   revive offer open     → the offer is declined
//   pause popup open      → it closes (as its close button)
//   otherwise             → the pause popup opens (as the pause button)
// Lives on an always-active object "PauseMenu" of the board scene.
#include "engine/core/component.h"

namespace quorvel {

class EditModeManager;
class GameManager;
class ReviveOffer;
class SettingsManager;

class PauseMenu : public engine::Component {
  public:
    static constexpr float kFreezeDelay = 0.5f;

    engine::Object* gamePausedPanel = nullptr;  // the popup: a scrim with its card "Bg"
    engine::Object* mainPanel = nullptr;        // the popup faces the way this panel is turned
    ReviveOffer* reviveOffer = nullptr;
    EditModeManager* editMode = nullptr;  // the tuning panel, if the board has one
    SettingsManager* settings = nullptr;  // the popup's sound switches, refreshed as it opens

    // The pause button.
    void showGamePaused();
    // The popup's close button.
    void hideGamePaused();
    void setTimeScaleZero();
    void setTimeScaleOne();
    // The popup's how-to-play button: the tutorial's how-to-play pages, facing the shooter.
    void showTutorialView();
    // The popup's home button: the match is left unfinished, nothing is recorded.
    void showHomeScene();
    bool isShown() const { return shown_; }
    // The back key, as the table above.
    void backPressed();

    void update() override;
    void onDestroy() override;

  private:
    bool shown_ = false;
    bool frozeTime_ = false;  // this popup stopped the time, so leaving the scene must restart it
    bool leaving_ = false;
};

}  // namespace quorvel
