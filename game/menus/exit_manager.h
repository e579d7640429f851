#pragma once
// The exit confirmation. While it is shown the back key hides it; its okay button quits once.
// On the board the back key belongs to the board's pause menu (whose home button leaves the
// match), so here it does nothing there.
#include "engine/core/component.h"

namespace quorvel {

class ExitManager : public engine::Component {
  public:
    engine::Object* popup = nullptr;
    bool isQuit = false;

    void Show();
    void Hide();
    void Click_Okay();
    bool isShown() const;

    void update() override;

  private:
    bool hiding_ = false;  // popping out: gone for the back key already
};

}  // namespace quorvel
