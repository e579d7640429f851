#pragma once
// The exit confirmation; its okay button quits once. It also gives the back key its answer under
// every screen's (back_key.h): off the board, with no popup open, a menu screen or the result
// steps back to the home screen as the top bar's arrow does, and the home screen shows this
// popup. Open, the popup is on the popup stack like any other, so the back key hides it.
// It comes with the square banner and an interstitial (the advertising hub's exit placement),
// and the square banner goes with it.
#include "engine/core/component.h"

namespace engine {
class Scene;
}

namespace quorvel {

class DataManager;

class ExitManager : public engine::Component {
  public:
    engine::Object* popup = nullptr;
    bool isQuit = false;

    void Show();
    void Hide();
    void Click_Okay();
    bool isShown() const;

    // The back key on a menu screen or the result screen with no popup open.
    void menuBack();

    void awake() override;
    void onDestroy() override;
    // With the square banner at the top of the screen, the question stands under it.
    void lateUpdate() override;

  private:
    bool hiding_ = false;  // popping out: gone for the back key already
};

}  // namespace quorvel
