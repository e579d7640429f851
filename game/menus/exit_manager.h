#pragma once
// The exit confirmation. While it is shown the back key hides it; its okay button quits once.
// It comes with the square banner and an interstitial (the advertising hub's exit placement),
// and the square banner goes with it.
// On the board the back key belongs to the board's pause menu (whose home button leaves the
// match), so here it does nothing there. Elsewhere it closes the popup on top, or steps back to
// the home screen as the top bar's arrow does.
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

    void update() override;
    // With the square banner at the top of the screen, the question stands under it.
    void lateUpdate() override;

  private:
    // Closes the hub's popup drawn on top, if one is open.
    static bool closeTopPopup(DataManager& dm);
    bool hiding_ = false;                       // popping out: gone for the back key already
    const engine::Scene* lastScene_ = nullptr;  // the active scene at the last update
};

}  // namespace quorvel
