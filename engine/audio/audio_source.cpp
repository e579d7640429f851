/*
 * Plays clips by passing them to the runtime's audio system and keeping only the voice ids it
 * answers. main_ is the main clip's voice and oneShots_ the layered ones; ended one-shots are
 * dropped when another starts or isPlaying() asks.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

AudioSource::~AudioSource() {
    stop();
}

AudioSystem* AudioSource::system() const {
    return Runtime::exists() ? Runtime::instance().audio : nullptr;
}

void AudioSource::forgetFinished() const {
    AudioSystem* audio = system();
    std::erase_if(oneShots_, [&](VoiceId v) { return !audio || !audio->isPlaying(v); });
}

void AudioSource::playOneShot(AudioClip* clip, float volumeScale) {
    AudioSystem* audio = system();
    if (!clip || !audio) return;
    forgetFinished();
    // A NaN or infinite scale plays at volume 0, yet the voice still counts as playing.
    float scale = std::isfinite(volumeScale) ? volumeScale : 0.0f;
    if (VoiceId v = audio->play(clip, volume_ * scale, false)) oneShots_.push_back(v);
}

void AudioSource::play() {
    AudioSystem* audio = system();
    if (!audio) return;
    // The system ignores 0 and ended voices, so a restart needs no check first.
    audio->stop(main_);
    main_ = clip_ ? audio->play(clip_, volume_, loop_) : 0;
}

void AudioSource::stop() {
    AudioSystem* audio = system();
    if (audio) {
        audio->stop(main_);
        for (VoiceId v : oneShots_) audio->stop(v);
    }
    main_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = system();
    if (!audio) return false;
    forgetFinished();
    return audio->isPlaying(main_) || !oneShots_.empty();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* audio = system()) audio->setVolume(main_, volume_);
}

}  // namespace engine
