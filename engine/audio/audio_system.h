#pragma once
// The sound output: a clip cache by path, voices, and the master volume.
//
//   engine::AudioSystem audio;
//   audio.open(headless);                          // silent when headless or no device opens
//   engine::AudioClip* c = audio.clip("Sounds/sfx_puck_pot_3");   // null when missing
//
// Backends: a real one (SDL2_mixer) and a silent one. The silent one is chosen when asked for,
// when SDL_AUDIODRIVER is "dummy", or when no audio device opens. It plays nothing but keeps the
// same bookkeeping: a voice counts as playing for its clip's length, so game logic and tests see
// the same isPlaying() either way.
//
// Timing: voices age only in update(seconds), which the frame loop calls once per frame with the
// frame's unscaled time (sound keeps playing through time scale 0, as on a device). A voice
// started in a frame counts as playing until updates have added up to its clip's length; a
// looping voice plays until stopped. With the real backend a voice also ends when the mixer
// reports its channel finished or hands the channel to a newer voice (more than 32 at once).
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is "no voice"

class AudioSystem {
  public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the output. Returns true when a real device plays sound; false means the silent
    // backend is in use (never an error). Opening again first closes.
    bool open(bool silent);
    // Stops every voice and frees every clip; pointers from clip() become invalid.
    void close();
    bool isOpen() const { return open_; }
    bool isSilent() const { return !device_; }

    // The clip at `path` (".wav" is tried when the path has no extension), loaded once and cached.
    // A missing or unreadable clip gives nullptr and one warning per path, never a crash.
    AudioClip* clip(std::string_view path);

    // 0..1, applied on top of every voice's own volume.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // Ages the voices by `seconds` (see Timing above).
    void update(float seconds);

    // ---- voices (used by AudioSource; volumes are clamped to 0..1) ----
    VoiceId play(AudioClip* clip, float volume, bool loop);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);

    struct VoiceInfo {
        VoiceId id;
        const AudioClip* clip;
        float volume;  // the voice's own volume, before the master volume
        bool loop;
    };
    // The voices playing now, oldest first (for tests and the automation driver).
    std::vector<VoiceInfo> playingVoices() const;
    // Voices started since open(), including finished ones.
    std::uint64_t voicesStarted() const { return nextVoice_ - 1; }

  private:
    struct Voice {
        AudioClip* clip;
        float volume;
        bool loop;
        double remaining;  // seconds left; ignored while looping
        int channel;       // mixer channel, -1 with the silent backend
    };
    void applyVolume(const Voice& v) const;
    void endVoice(VoiceId id);
    // A compressed clip's samples, decoded now; false (and the clip stays silent) if they cannot.
    bool decode(AudioClip& clip);

    bool open_ = false;
    bool device_ = false;        // a real mixer device is open
    bool sdlAudioInit_ = false;  // we initialised SDL's audio subsystem and must quit it
    float master_ = 1.0f;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unordered_set<std::string> missing_;        // warned once
    std::vector<std::pair<VoiceId, Voice>> voices_;  // start order
    std::vector<VoiceId> channelOwner_;              // per mixer channel
    VoiceId nextVoice_ = 1;
    // Compressed clips measured but not decoded yet, in the order they were asked for: each frame
    // decodes a few, so loading a scene does not wait on them; a clip played first is decoded then.
    std::vector<std::pair<AudioClip*, std::string>> undecoded_;
};

}  // namespace engine
