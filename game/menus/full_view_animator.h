#pragma once
// Slides full-screen views in from the right and away again, with the popups' sounds. A view is
// placed by its pivot's place on the screen (window pixels): it comes in from twice the screen
// width to the middle (x = screen width / 2, whole pixels) in 0.5 s (in-out-back), its height
// kept; it goes by first giving a little (to 0.95 in 0.1 s), then sliding back out to the right
// in 0.5 s (out-flash), after which its size is restored and `parentCanvas` is hidden.
//
// Lives on the menu hub's menus, so every scene can use it.
#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace quorvel {

class FullViewAnimator : public engine::Component {
  public:
    static constexpr float kInSeconds = 0.5f;
    static constexpr float kGiveSeconds = 0.1f;
    static constexpr float kOutSeconds = 0.5f;

    void animateViewTowardsScreen(engine::Object* fullView);
    void animateViewAwayFromScreen(engine::Object* fullView, engine::Object* parentCanvas);

    void awake() override;

  private:
    engine::AudioSource* audioSource = nullptr;
    engine::AudioClip* sfx_ShowPopup = nullptr;
    engine::AudioClip* sfx_HidePopup = nullptr;
};

}  // namespace quorvel
