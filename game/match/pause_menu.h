#pragma once
// The board's pause: the pause button and the back key open the pause popup, and half a second
// later the game's time stops (physics, the turn clock, delayed calls and game-time tweens), so
// the player sees the board settle behind the popup; time is held through the match clock, so a
// replay or the tuning panel standing it still meanwhile keeps it still. An online match is never
// frozen: the other side does not wait. Closing the popup within that half second leaves time
// running. A match sent to the background pauses itself the same way, at once.
//
// The back key on the board goes through the one router (game/player/back_key.h): the newest
// popup open closes (the pause popup, the tuning panel, the how-to-play pages, the revive offer,
// each as its own close button), and with none open the pause popup opens, as the pause button.
// Lives on an always-active object "PauseMenu" of the board scene.
#include "engine/core/component.h"
#include "engine/platform/listener_list.h"

namespace engine {
class Text;
}

namespace quorvel {

class EditModeManager;
class GameManager;
class ReviveOffer;
class SettingsManager;

class PauseMenu : public engine::Component {
  public:
    static constexpr float kFreezeDelay = 0.5f;
    static constexpr const char* kWaitsText = "The board waits for you.";
    static constexpr const char* kGoesOnText = "The match goes on: your opponent plays on.";

    engine::Object* gamePausedPanel = nullptr;  // the popup: a scrim with its card "Bg"
    engine::Object* mainPanel = nullptr;        // the popup faces the way this panel is turned
    GameManager* gameManager = nullptr;
    ReviveOffer* reviveOffer = nullptr;
    EditModeManager* editMode = nullptr;      // the tuning panel, if the board has one
    SettingsManager* settings = nullptr;      // the popup's sound switches, refreshed as it opens
    engine::Text* pausedText = nullptr;       // says whether the match waits (never online)
    engine::Object* leaveQuestion = nullptr;  // "Leave the match?" before a paid fee is lost
    engine::Text* leaveQuestionText = nullptr;

    // The pause button.
    void showGamePaused();
    // The popup's close button.
    void hideGamePaused();
    // Half a second after the popup opened the match stands still (the match clock's PausePopup
    // hold); closing it takes that hold back.
    void freezeMatch();
    void thawMatch();
    // The popup's how-to-play button: the tutorial's how-to-play pages, facing the shooter.
    void showTutorialView();
    // The popup's home button: a paid online match asks first (its fee is lost), any other is left
    // at once.
    void homeButton();
    void confirmLeave();
    void hideLeaveQuestion();
    // The match is left unfinished for the home screen, nothing is recorded (also when an online
    // match is lost by inactivity or to the network).
    void showHomeScene();
    bool isShown() const { return shown_; }

    void awake() override;
    // The app sent to the background (a minimised window, a lost focus, a hidden tab): a match
    // that is not online opens the pause popup and stands still at once.
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

  private:
    void pauseInBackground();

    bool shown_ = false;
    bool leaving_ = false;
    engine::Subscription adEvents_;
};

}  // namespace quorvel
