#pragma once
// The top bar's two player panels: each player's tallies per colour and the queen, as the match's
// state holds them (GameManager::state()), and the turn
// clock (30 s a turn, a ring that empties round the shooter's avatar, ticking in the last 10 s,
// a skipped turn when time runs out).
#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace quorvel {

class GameManager;

class PlayerManager : public engine::Component {
  public:
    static constexpr float TIME_FOR_TURN = 30.0f;

    float timeLeft = 0.0f;
    // The clock stands still until the first turn is given (resetClock starts it).
    bool isTimerPaused = true;
    bool hasQueenBounced = false;
    // A real online match: the server keeps the clock (timeLeft is set from it) and skips the
    // turn when it runs out; the clock here only shows it.
    bool clockIsRemote = false;

    GameManager* gameManager = nullptr;
    engine::Image* profileProgress1 = nullptr;
    engine::Image* profileProgress2 = nullptr;
    // Tray counters: each has a child text "Count" with the tally.
    engine::Object* blackCoinScore1 = nullptr;
    engine::Object* whiteCoinScore1 = nullptr;
    engine::Object* queenCoinScore1 = nullptr;
    engine::Object* blackCoinScore2 = nullptr;
    engine::Object* whiteCoinScore2 = nullptr;
    engine::Object* queenCoinScore2 = nullptr;

    void UI_Update(bool isLaunch);
    void pauseClock() { isTimerPaused = true; }
    void resetClock();

    void awake() override;
    void start() override;
    void update() override;

  private:
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_TimeRunningOut = nullptr;
    engine::AudioClip* sfx_TurnChange = nullptr;
};

}  // namespace quorvel
