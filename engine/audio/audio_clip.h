#pragma once
// A sound loaded by path ("Sounds/sfx_puck_pot_3"). Clips are owned by the AudioSystem's cache and
// live until the system closes; components keep plain pointers to them.
#include <string>

namespace engine {

class AudioClip {
  public:
    AudioClip(std::string path, double lengthSeconds, void* samples)
        : path_(std::move(path)), length_(lengthSeconds), samples_(samples) {}
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return path_; }
    // Seconds of sound; how long a one-shot of this clip counts as playing.
    double length() const { return length_; }

    // The backend's decoded samples; null with the silent backend. Not for game code.
    void* samples() const { return samples_; }

  private:
    friend class AudioSystem;  // fills in samples decoded after the clip was made
    std::string path_;
    double length_;
    void* samples_;
};

}  // namespace engine
