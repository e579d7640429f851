/*
 * Plays one-shot sounds subject to the stored sound setting and looks up clips in the engine's
 * audio system.
 */
#include "game/player/sound_gate.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/stored_numbers.h"

namespace quorvel {

// Sound is on when the setting is absent or unreadable.
bool soundEffectsOn() {
    return readStoredSwitch(Constants::SETTING_SFX, true);
}

void playOneShotAudio(engine::AudioSource* source, engine::AudioClip* clip, float volume) {
    // The setting is read at every call, so a change applies from the next sound.
    if (!source || !clip || !soundEffectsOn()) return;
    source->playOneShot(clip, volume);
}

engine::AudioClip* loadClip(std::string_view path) {
    auto* audio = engine::Runtime::instance().audio;
    // Without an audio system the result is null, which playOneShotAudio skips.
    return audio ? audio->clip(path) : nullptr;
}

}  // namespace quorvel
