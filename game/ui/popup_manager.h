#pragma once
// The pop animations every popup uses, the loading popup, and the bounce for badges. A popup is
// a panel with a child named "Bg" (its card); the animations scale "Bg", the panel is shown or
// hidden. Lives on the menu hub, so every scene can use it. The animations run on unscaled time:
// a popup grows in and shrinks away while the match's time stands still (a replay, the pause).
#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine {
class Text;
}

namespace quorvel {

// The general message popup: four texts filled by whoever shows it.
struct MessagePopup {
    engine::Object* view = nullptr;
    engine::Text* title = nullptr;
    engine::Text* messageHeader = nullptr;
    engine::Text* messageFooter = nullptr;
    engine::Text* buttonText = nullptr;
};

class PopupManager : public engine::Component {
  public:
    engine::Object* loadingPop = nullptr;
    engine::Object* rateUsPop = nullptr;
    MessagePopup messagePopup;

    void animatePopupTowardsScreen(engine::Object* popupView);
    void animatePopupAwayFromScreen(engine::Object* popupView);
    void animateGameInfoTowardsScreen(engine::Object* popupView);
    // Scale 0, then 1.3 over 0.1 s, then 1 over 0.1 s; BOUNCE_PROFILE bounces from the current
    // size.
    void bounceAnimation(engine::Object* objToAnimate, int type);
    void showLoading();
    void hideLoading();
    void showRateUs();
    void hideRateUs();
    void showMessagePopup(const std::string& title, const std::string& header,
                          const std::string& footer, const std::string& btnText);
    void hideMessagePopup();

    void awake() override;

  private:
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_ShowPopup = nullptr;
    engine::AudioClip* sfx_HidePopup = nullptr;
};

}  // namespace quorvel
