#pragma once
// The exit confirmation. While it is shown the back key hides it; its okay button quits once.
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
};

}  // namespace quorvel
