#pragma once
// The revive offer of a failed challenge level: a rewarded ad buys the level back with two lives.
// It opens 2 s after the last life is lost (in place of the result screen) and counts down 6 s,
// shown as 5, 4, 3, 2, 1, 0 with a ring that empties. The board stands still while it is open
// (the match clock's ReviveOffer hold); the countdown runs on real time, and only while the
// player can see it: not while the app is in the background or the how-to-play pages are over it.
//
//   "Revive" tapped, an ad ready     → the countdown stops and the ad shows (none on the desktop:
//                                      the reward comes at once)
//     watched to the end (COMPLETED) → the offer closes; lives "2"; player 1 shoots again on the
//                                      board as it was
//     any other report               → as declined
//   "Revive" tapped, no ad ready     → nothing; the countdown goes on
//   "No thanks", the back key, 0 s   → the match-end ad chance, then the result screen, once
// Lives on an always-active object "ReviveOffer" of the board scene.
#include "engine/core/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace quorvel {

class GameManager;

class ReviveOffer : public engine::Component {
  public:
    static constexpr float kReviveTime = 6.0f;
    static constexpr int kRevivedLives = 2;

    GameManager* gameManager = nullptr;
    engine::Object* loseReviveBg = nullptr;         // the offer: a scrim with its card "Bg"
    engine::Text* reviveTimerValue = nullptr;       // the countdown's number
    engine::Image* timerRunningProgress = nullptr;  // the countdown's ring (a radial fill)

    bool isFailedTimerWorking = false;
    float timeLeft = 0.0f;

    // A revive can be offered now: a rewarded ad is ready to buy it (always, without ads).
    static bool canOffer();

    void showReviveView();
    void hideReviveView();
    // The revive button.
    void clickedRevive();
    void OnRewardedSuccess();
    void OnRewardedFailure();
    // The refuse button, the back key and the end of the countdown.
    void reviveFailedGameover();
    bool isShown() const { return shown_; }

    void update() override;

  private:
    void showTimeLeft();

    bool shown_ = false;
    bool waitingForAd_ = false;  // the ad is on screen: its report decides
};

}  // namespace quorvel
