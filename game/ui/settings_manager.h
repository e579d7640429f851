#pragma once
// The settings screen: music, sound effects and vibration, each a stored "1" (on) or "0" (off),
// absent counting as on. Only the sound-effects switch changes what the game does (the sound
// gate reads it before every one-shot sound).
#include "engine/core/component.h"

namespace quorvel {

class SettingsManager : public engine::Component {
  public:
    engine::Object* musicOff = nullptr;
    engine::Object* sfxOff = nullptr;
    engine::Object* vibrateOff = nullptr;

    void updateUI();
    void toggleMusic();
    void toggleSfx();
    void toggleVibrate();

    void start() override { updateUI(); }
};

}  // namespace quorvel
