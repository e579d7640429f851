/*
 * These tests check how the audio system finds clips, measures their length, ages voices and
 * clamps volumes. Most use a fixture that opens the system silently over a scratch resource
 * folder: a test writes a generated sound file, asks for it by path and plays the clip it gets.
 * Voices age when the fixture steps, which runs a frame and then passes the unscaled frame time to
 * the audio system, so playing time can be checked without a device or real waiting. Failed
 * lookups are judged by the recent log, which has to be cleared before the lookups being counted.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "audio_test_util.h"
#include "engine/core/log.h"

using namespace engine;
using audiotest::AudioFixture;
using audiotest::wavBytes;

namespace {
// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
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
    // The name is kept as a pointer, so it must outlive the object, as a literal does. The old
    // value is copied, because the text getenv() returns may change once setenv() runs.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty old value and an unset variable are different states: the first is put back as
        // empty, the second is removed again.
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
    f.resources.write("Sounds/sfx_puck_pot_3.wav", wavBytes(0.25, 11025));
    AudioClip* c = f.audio.clip("Sounds/sfx_puck_pot_3");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->path(), "Sounds/sfx_puck_pot_3");
    // 0.25 s at 11025 Hz is 2756.25 samples, and the file holds 2756 of them, or 0.24998 s, hence
    // the tolerance.
    EXPECT_NEAR(c->length(), 0.25, 1e-3);
    // The same pointer must come back, which shows that the second lookup does not build another
    // clip.
    EXPECT_EQ(f.audio.clip("Sounds/sfx_puck_pot_3"), c);
    EXPECT_NE(f.audio.clip("Sounds/sfx_puck_pot_3.wav"), nullptr);
}

TEST(AudioSystem, MissingOrDamagedClipIsNullWithOneWarningPerPath) {
    AudioFixture f;
    f.resources.write("Sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunk and more junk");
    f.resources.write("Sounds/empty.wav", "");
    // The paths cover a file that was not written, two that were written but are no usable WAV,
    // and one that climbs out of the resource root.
    for (const char* path : {"Sounds/nope", "Sounds/broken", "Sounds/empty", "../etc/passwd"}) {
        SCOPED_TRACE(path);
        log::clearRecent();
        EXPECT_EQ(f.audio.clip(path), nullptr);
        EXPECT_EQ(f.audio.clip(path), nullptr);
        EXPECT_EQ(f.audio.clip(path), nullptr);
        // Three failed lookups leave one warning, so a sound requested again and again does not
        // flood the log. Clearing the log for each path keeps the counts apart.
        EXPECT_EQ(countOf(log::recent(), std::string("clip '") + path + "'"), 1) << log::recent();
    }
}

namespace {
// An Ogg Vorbis stream as far as its length goes: the first page's identification header (at
// `rate`) and a last page at granule position `samples`, flagged as the stream's end unless cut.
std::string oggBytes(std::uint32_t rate, std::uint64_t samples, bool ended = true) {
    // Appends the low bytes of the value first, as Ogg stores numbers: 44100 in four bytes becomes
    // 44 AC 00 00.
    auto le = [](std::string& s, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The body's size goes into a single segment byte, so a body must stay below 255 bytes for its
    // packet to end on this page.
    auto page = [&](std::uint8_t flags, std::uint64_t granule, const std::string& body) {
        std::string p = "OggS";
        p.push_back(0);  // version
        p.push_back(static_cast<char>(flags));
        le(p, granule, 8);
        le(p, 0x51u, 4);  // serial
        le(p, 0, 4);      // page number (unchecked)
        le(p, 0, 4);      // checksum (unchecked)
        p.push_back(1);   // one segment
        p.push_back(static_cast<char>(body.size()));
        return p + body;
    };
    std::string id = "\x01vorbis";
    le(id, 0, 4);     // version
    id.push_back(1);  // mono
    le(id, rate, 4);
    id.append(15, '\0');
    // Flag 2 marks the first page of a stream and 4 the last. The middle page stands at half the
    // samples, so a reader that stopped there would report half the length.
    return page(2, 0, id) + page(0, samples / 2, std::string(40, 'a')) +
           page(ended ? 4 : 0, samples, std::string(40, 'b'));
}
}  // namespace

// The browser build's sounds are Ogg Vorbis; without a device (headless) their length comes from
// the stream itself, and a stream cut short or of another kind is refused as a damaged WAV is.
TEST(AudioSystem, OggClipsAreFoundByPathMeasuredWithoutDecodingAndDamagedOnesRefused) {
    AudioFixture f;
    f.resources.write("Sounds/sfx_win.ogg", oggBytes(44100, 66150));
    f.resources.write("Sounds/cut.ogg", oggBytes(44100, 66150, false));
    f.resources.write("Sounds/junk.ogg", "OggS but nothing more of one");
    log::clearRecent();
    AudioClip* c = f.audio.clip("Sounds/sfx_win");
    ASSERT_NE(c, nullptr);
    // The last page's position over the rate from the header: 66150 / 44100 = 1.5 s.
    EXPECT_NEAR(c->length(), 1.5, 1e-6);
    EXPECT_EQ(f.audio.clip("Sounds/sfx_win"), c);
    EXPECT_EQ(f.audio.clip("Sounds/cut"), nullptr);
    EXPECT_EQ(f.audio.clip("Sounds/junk"), nullptr);
    const std::string logged = log::recent();
    EXPECT_EQ(countOf(logged, "audio: clip 'Sounds/cut' unreadable"), 1) << logged;
    EXPECT_EQ(countOf(logged, "audio: clip 'Sounds/junk' unreadable"), 1) << logged;
}

TEST(AudioSystem, DummyDriverGivesTheSilentBackend) {
    // Must be set before open() is called; being declared first, it is also undone after the audio
    // system is gone.
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    AudioSystem audio;
    // The false result does not mean the system is unusable: it is open, but silent.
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
    // The 30th frame brings the voice to exactly its clip's length, and that already ends it.
    f.step(1);  // 0.5 s
    EXPECT_FALSE(f.audio.isPlaying(v));
    EXPECT_TRUE(f.audio.playingVoices().empty());
}

TEST(AudioSystem, TimeScaleZeroDoesNotHoldSoundsBack) {
    AudioFixture f;
    f.resources.write("Sounds/half.wav", wavBytes(0.5));
    VoiceId v = f.audio.play(f.audio.clip("Sounds/half"), 1.0f, false);
    // Game time stands still from here, so the voice can end only through unscaled time; 31 frames
    // are 0.517 s, just past the clip's half second.
    f.runtime.time().timeScale = 0.0f;
    f.step(31);
    EXPECT_FALSE(f.audio.isPlaying(v));
}

TEST(AudioSystem, LoopingVoicePlaysUntilStoppedAndNullClipPlaysNothing) {
    AudioFixture f;
    f.resources.write("Sounds/tick.wav", wavBytes(0.1));
    VoiceId v = f.audio.play(f.audio.clip("Sounds/tick"), 0.5f, true);
    // 120 frames are 2 s, twenty times the clip's length.
    f.step(120);
    EXPECT_TRUE(f.audio.isPlaying(v));
    f.audio.stop(v);
    EXPECT_FALSE(f.audio.isPlaying(v));
    // Zero is the id for no voice, so a caller may keep it and ask about it later without a
    // special case.
    EXPECT_EQ(f.audio.play(nullptr, 1.0f, false), 0u);
    EXPECT_FALSE(f.audio.isPlaying(0));
}

TEST(AudioSystem, VolumesAreClampedToTheUnitRange) {
    AudioFixture f;
    f.resources.write("Sounds/a.wav", wavBytes(1.0));
    AudioClip* c = f.audio.clip("Sounds/a");
    struct Case {
        // NaN is a case of its own because it fails every ordered comparison and can slip through
        // a plain clamp; it has to come out as silence.
        float in, want;
    } cases[] = {{0.25f, 0.25f}, {2.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (auto& k : cases) {
        f.audio.setMasterVolume(k.in);
        EXPECT_FLOAT_EQ(f.audio.masterVolume(), k.want) << k.in;
        // No frame is stepped here, so the voices of earlier rounds are still playing, and back()
        // picks out the one just started.
        VoiceId v = f.audio.play(c, k.in, false);
        EXPECT_FLOAT_EQ(f.audio.playingVoices().back().volume, k.want) << k.in;
        f.audio.setVolume(v, 0.5f);
        EXPECT_FLOAT_EQ(f.audio.playingVoices().back().volume, 0.5f);
    }
}

TEST(AudioSystem, CloseForgetsClipsAndVoices) {
    AudioFixture f;
    f.resources.write("Sounds/a.wav", wavBytes(1.0));
    VoiceId v = f.audio.play(f.audio.clip("Sounds/a"), 1.0f, true);
    f.audio.close();
    EXPECT_FALSE(f.audio.isPlaying(v));
    EXPECT_EQ(f.audio.play(nullptr, 1.0f, false), 0u);
    f.audio.open(true);
    // The file is still in the scratch folder, so a reopened system can load it afresh; the clip
    // pointer from before close() must not be used again.
    EXPECT_NE(f.audio.clip("Sounds/a"), nullptr);
}
