#pragma once
// What the simulated SDK puts on screen, drawn by the game because the simulation has no window
// of its own: the banner strip along the bottom, the square banner at the top, and a full-screen
// "Advertisement" card for interstitials and rewarded ads. Each follows the SDK's own state
// (AdService::isShowing), so it shows exactly while the SDK says its ad is on screen.
//
// The card's close button appears after 2 s of unscaled time (ads run while the game is paused)
// and closes the ad through the SDK: a rewarded ad closed that way earns nothing (CLOSED), one
// left to its end pays (COMPLETED).
#include "engine/core/component.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace quorvel {

class AdPlaceholderView : public engine::Component {
  public:
    static constexpr float CLOSE_BUTTON_DELAY = 2.0f;

    engine::Object* bannerStrip = nullptr;
    engine::Object* squareBanner = nullptr;
    engine::Object* fullScreenCard = nullptr;
    engine::Text* cardKindText = nullptr;
    engine::Text* cardTimerText = nullptr;
    engine::Object* closeButton = nullptr;

    // The close button's action.
    void closeShowingAd();

    void lateUpdate() override;

  private:
    int showingKind_ = -1;  // the full-screen AdKind on the card, or -1
    float shownFor_ = 0.0f;
};

}  // namespace quorvel
