#pragma once
// The exit confirmation. While it is shown the back key hides it; its okay button quits once.
// On the board the back key asks instead whether to leave the match for the home screen (the
// board has no pause menu yet, and a player must always have a way out). Elsewhere it closes the
// popup on top, or steps back to the home screen as the top bar's arrow does.
#include "engine/core/component.h"

namespace quorvel {

class DataManager;

class ExitManager : public engine::Component {
  public:
    engine::Object* popup = nullptr;
    engine::Object* leaveMatchPopup = nullptr;
    bool isQuit = false;

    void Show();
    void Hide();
    void Click_Okay();
    bool isShown() const;
    void leaveMatch();

    void update() override;

  private:
    // Closes the hub's popup drawn on top, if one is open.
    static bool closeTopPopup(DataManager& dm);
    bool hiding_ = false;  // popping out: gone for the back key already
};

}  // namespace quorvel
