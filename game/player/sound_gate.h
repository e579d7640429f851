#pragma once
// One-shot sound effects play only while the stored setting "settings_sfx" is "1".
#include <string_view>

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace quorvel {

bool soundEffectsOn();
// Plays `clip` once on `source` when sound effects are on; a missing clip or source is skipped.
void playOneShotAudio(engine::AudioSource* source, engine::AudioClip* clip, float volume);
// Loads "Sounds/<name>" (null when missing, never an error).
engine::AudioClip* loadClip(std::string_view path);

}  // namespace quorvel
