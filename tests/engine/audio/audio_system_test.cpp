/*
 * Exercises the audio system without sound hardware: clip lookup and caching, voice lifetime,
 * volume limits and closing. Apart from the driver case, the tests write generated WAV files into
 * a scratch folder, look them up as clips and play them through a fixture opened with open(true).
 * Time passes only when the fixture steps: a step runs frames of 1/60 s and hands each unscaled
 * delta to the audio update, which ages the voices. A sound's end is therefore a matter of
 * counting frames, not of waiting.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "audio_test_util.h"
#include "engine/core/log.h"

using namespace engine;
using audiotest::AudioFixture;
using audiotest::wavBytes;

namespace {
int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the setenv below may overwrite or move the
        // storage getenv points to. An unset variable leaves old_ empty, so the destructor removes
        // the variable instead of setting it to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(AudioSystem, ClipResolvesWavByPathMeasuresItsLengthAndIsCached) {
    AudioFixture f;
    // 0.25 s at 11025 Hz rounds to 2756 samples, or 0.24998 s, hence the tolerance in the length
    // check.
    f.resources.write("Sounds/sfx_puck_pot_3.wav", wavBytes(0.25, 11025));
    AudioClip* c = f.audio.clip("Sounds/sfx_puck_pot_3");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->path(), "Sounds/sfx_puck_pot_3");
    EXPECT_NEAR(c->length(), 0.25, 1e-3);
    EXPECT_EQ(f.audio.clip("Sounds/sfx_puck_pot_3"), c);
    EXPECT_NE(f.audio.clip("Sounds/sfx_puck_pot_3.wav"), nullptr);
}

TEST(AudioSystem, MissingOrDamagedClipIsNullWithOneWarningPerPath) {
    AudioFixture f;
    f.resources.write("Sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunk and more junk");
    f.resources.write("Sounds/empty.wav", "");
    for (const char* path : {"Sounds/nope", "Sounds/broken", "Sounds/empty", "../etc/passwd"}) {
        SCOPED_TRACE(path);
        // Clearing per path keeps earlier warnings out of the count. Three lookups with one
        // warning mean that a failed lookup is remembered too.
        log::clearRecent();
        EXPECT_EQ(f.audio.clip(path), nullptr);
        EXPECT_EQ(f.audio.clip(path), nullptr);
        EXPECT_EQ(f.audio.clip(path), nullptr);
        EXPECT_EQ(countOf(log::recent(), std::string("clip '") + path + "'"), 1) << log::recent();
    }
}

TEST(AudioSystem, DummyDriverGivesTheSilentBackend) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    AudioSystem audio;
    // open() reports false when it falls back to silence, yet the system counts as open and can be
    // used.
    EXPECT_FALSE(audio.open(false));
    EXPECT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isSilent());
}

TEST(AudioSystem, SilentVoicePlaysForItsClipLengthInFrameTime) {
    AudioFixture f;
    f.resources.write("Sounds/half.wav", wavBytes(0.5));
    AudioClip* c = f.audio.clip("Sounds/half");
    ASSERT_NE(c, nullptr);
    VoiceId v = f.audio.play(c, 1.0f, false);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(f.audio.isPlaying(v));
    f.step(29);  // 0.483 s
    EXPECT_TRUE(f.audio.isPlaying(v));
    f.step(1);  // 0.5 s
    EXPECT_FALSE(f.audio.isPlaying(v));
    EXPECT_TRUE(f.audio.playingVoices().empty());
}

TEST(AudioSystem, TimeScaleZeroDoesNotHoldSoundsBack) {
    AudioFixture f;
    f.resources.write("Sounds/half.wav", wavBytes(0.5));
    VoiceId v = f.audio.play(f.audio.clip("Sounds/half"), 1.0f, false);
    // Voices age by unscaled time, so freezing the game does not hold them. 31 frames are 0.517 s,
    // just past the 0.5 s clip.
    f.runtime.time().timeScale = 0.0f;
    f.step(31);
    EXPECT_FALSE(f.audio.isPlaying(v));
}

TEST(AudioSystem, LoopingVoicePlaysUntilStoppedAndNullClipPlaysNothing) {
    AudioFixture f;
    f.resources.write("Sounds/tick.wav", wavBytes(0.1));
    VoiceId v = f.audio.play(f.audio.clip("Sounds/tick"), 0.5f, true);
    // 120 frames are 2 s, twenty times the clip's length, so only looping can keep this voice
    // alive.
    f.step(120);
    EXPECT_TRUE(f.audio.isPlaying(v));
    f.audio.stop(v);
    EXPECT_FALSE(f.audio.isPlaying(v));
    EXPECT_EQ(f.audio.play(nullptr, 1.0f, false), 0u);
    EXPECT_FALSE(f.audio.isPlaying(0));
}

TEST(AudioSystem, VolumesAreClampedToTheUnitRange) {
    AudioFixture f;
    f.resources.write("Sounds/a.wav", wavBytes(1.0));
    AudioClip* c = f.audio.clip("Sounds/a");
    struct Case {
        // NaN needs its own row: every ordered comparison with it is false, so a plain min/max
        // clamp could let it through.
        float in, want;
    } cases[] = {{0.25f, 0.25f}, {2.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (auto& k : cases) {
        f.audio.setMasterVolume(k.in);
        EXPECT_FLOAT_EQ(f.audio.masterVolume(), k.want) << k.in;
        VoiceId v = f.audio.play(c, k.in, false);
        // No frame passes here, so earlier voices are still listed and the newest is read from the
        // back. The voice reports its own volume without the master's share: 0.25 under a master
        // of 0.25 reads 0.25, not 0.0625.
        EXPECT_FLOAT_EQ(f.audio.playingVoices().back().volume, k.want) << k.in;
        f.audio.setVolume(v, 0.5f);
        EXPECT_FLOAT_EQ(f.audio.playingVoices().back().volume, 0.5f);
    }
}

TEST(AudioSystem, CloseForgetsClipsAndVoices) {
    AudioFixture f;
    f.resources.write("Sounds/a.wav", wavBytes(1.0));
    // The voice loops, so it cannot have ended by itself before close().
    VoiceId v = f.audio.play(f.audio.clip("Sounds/a"), 1.0f, true);
    f.audio.close();
    EXPECT_FALSE(f.audio.isPlaying(v));
    EXPECT_EQ(f.audio.play(nullptr, 1.0f, false), 0u);
    f.audio.open(true);
    EXPECT_NE(f.audio.clip("Sounds/a"), nullptr);
}
