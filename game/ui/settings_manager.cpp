#include "game/ui/settings_manager.h"

#include "engine/core/object.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"

namespace quorvel {
namespace {
// Every switch is on until it is turned off; an unexpected stored text reads as on (logged).
bool isOn(const char* key) {
    return readStoredSwitch(key, true);
}

void toggle(const char* key) {
    crossScene().prefs().setString(key, isOn(key) ? Constants::FALSE_INT : Constants::TRUE_INT);
}
}  // namespace

void SettingsManager::updateUI() {
    if (musicOff) musicOff->setActive(!isOn(Constants::SETTING_MUSIC));
    if (sfxOff) sfxOff->setActive(!isOn(Constants::SETTING_SFX));
    if (vibrateOff) vibrateOff->setActive(!isOn(Constants::SETTING_VIBRATE));
}

void SettingsManager::toggleMusic() {
    toggle(Constants::SETTING_MUSIC);
    updateUI();
}

void SettingsManager::toggleSfx() {
    toggle(Constants::SETTING_SFX);
    updateUI();
}

void SettingsManager::toggleVibrate() {
    toggle(Constants::SETTING_VIBRATE);
    updateUI();
}

}  // namespace quorvel
