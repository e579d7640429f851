#pragma once
// The result scene "SceneOver": reads the last result once, when it is created, and stages the
// winner card (two people or the computer), the level-complete card or the level-failed card.
// A won level's reward was paid with the win; this screen only shows it.
#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace quorvel {

class SceneOverController : public engine::Component {
  public:
    engine::Object* playerWonPanel = nullptr;
    engine::Object* playerLostPanel = nullptr;
    engine::Text* wonPanelName = nullptr;
    engine::Text* lostPanelName = nullptr;
    engine::Text* wonPanelScore = nullptr;    // "7 - 5", the winner's tally first
    engine::Text* lostPanelScore = nullptr;   // the same line on the loser card
    engine::Text* lostPanelWinner = nullptr;  // "<winner> wins" on the loser card
    engine::Object* event01Win = nullptr;
    engine::Object* event02Lose = nullptr;
    engine::Object* levelWin = nullptr;
    engine::Object* star1Main = nullptr;
    engine::Object* star2Main = nullptr;
    engine::Object* star3Main = nullptr;
    engine::Object* nextLevelBtn = nullptr;
    engine::Object* crownImage = nullptr;
    engine::Object* valueHolder = nullptr;
    engine::Text* coinsValue = nullptr;
    engine::Text* levelValue = nullptr;
    // On the won card: the levels after the won one that could not be loaded, passed over.
    engine::Text* passedOverText = nullptr;
    engine::Object* levelLose = nullptr;
    engine::Object* loseBg = nullptr;
    engine::Text* levelFailedValue = nullptr;

    void showLocal();
    void showComputer();
    void showLevel();
    void animateLevelWon();
    void animateLevelLost();
    // Buttons.
    void showHomeScreen();
    void showGameScreen();  // replay, or the next level after a won level
    void nextLevelAction();
    void playOneShotAudio(engine::AudioClip* clip, float volume);

    void awake() override;
    void start() override;

  private:
    void fillNames();
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_starEarned1 = nullptr;
    engine::AudioClip* sfx_starEarned2 = nullptr;
    engine::AudioClip* sfx_starEarned3 = nullptr;
    engine::AudioClip* sfx_WinMusic = nullptr;
    engine::AudioClip* sfx_loseRain = nullptr;
};

}  // namespace quorvel
