#pragma once
// A component that plays clips: one-shots layered over each other, and one main clip that can
// loop. It plays through Runtime::instance().audio; with no audio system installed it stays
// quiet and reports nothing playing.
//
//   auto& source = object.addComponent<engine::AudioSource>();
//   source.playOneShot(audio.clip("Sounds/sfx_puck_pot_1"), 0.8f);
//
// Timing: a sound starts when the call returns and counts as playing until the audio system's
// per-frame update has aged it past its clip's length (see audio_system.h). Turning the object
// off or destroying it stops its sounds, as does stop(). The audio system must outlive the scenes
// (or Runtime::audio be cleared first), since a source stops its voices when it goes.
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    // Plays `clip` once at this source's volume times `volumeScale` (the product is clamped to
    // 0..1), without touching the main clip. A null clip does nothing.
    void playOneShot(AudioClip* clip, float volumeScale = 1.0f);

    // (Re)starts the main clip from its beginning, looping when setLoop(true).
    void play();
    // Stops the main clip and every one-shot of this source.
    void stop();
    // The main clip or any one-shot of this source is playing.
    bool isPlaying() const;

    void setClip(AudioClip* clip) { clip_ = clip; }
    AudioClip* clip() const { return clip_; }
    // Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    // 0..1; changes the main clip at once, later one-shots from their start.
    void setVolume(float volume);
    float volume() const { return volume_; }

    void onDisable() override { stop(); }

  private:
    AudioSystem* system() const;
    void forgetFinished() const;

    AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    bool loop_ = false;
    VoiceId main_ = 0;
    mutable std::vector<VoiceId> oneShots_;
};

}  // namespace engine
