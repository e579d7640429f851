#pragma once
// The home panel's component: the match starters, the scene changes between home, board and
// result, the first-run check and the rate-us prompt. Lives on the hub's home panel, so it
// survives scene loads with the hub.
#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class InputField;
}  // namespace engine

namespace quorvel {

class UI_Manager : public engine::Component {
  public:
    engine::Image* localP1Img = nullptr;
    engine::Image* localP2Img = nullptr;
    engine::Image* cpuP1Img = nullptr;       // the computer panel's picture of the player
    engine::Image* cpuP2Img = nullptr;       // and of the computer
    engine::InputField* input_p1 = nullptr;  // local panel, player 1
    engine::InputField* input_p2 = nullptr;  // local panel, player 2
    engine::InputField* cpu_p1 = nullptr;    // computer panel, the player's name
    // Each panel's marks of the scoring choice, shown for the choice that is made: the local and
    // the computer panels share that one choice.
    engine::Object* freeStyleMark = nullptr;
    engine::Object* blackWhiteMark = nullptr;
    engine::Object* cpuFreeStyleMark = nullptr;
    engine::Object* cpuBlackWhiteMark = nullptr;

    void startPracticeMatch();
    void startAiMatch();
    void startLocalMultiplayer();
    void freeStyleSelected();
    void blackWhiteSelected();
    void refreshStyleMarks();
    void showGameScreen();
    void showHomeScreen();
    void showGameOverScreen();
    void checkShowTutorial();
    void rateUsCheck();
    void rateUsAction();
    // The promotion popup of another app ("More from us").
    void Click_Ad();
    // Fills the name fields from the player record (as the home panel does when it is created,
    // and each panel when it opens).
    void fillNameInputs();

    void awake() override;
    void start() override;

  private:
    void playClick();
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* buttonClickClip = nullptr;
};

}  // namespace quorvel
