/*
 * Plays short generated sounds through an AudioSource and checks the voices the audio system
 * reports: their number, volume and end. The source has one main clip, which follows its volume
 * and loop settings, and layered one-shots, which keep the volume they started with. Time moves
 * only through the fixture's step, at 60 frames a second, so clip lengths turn into exact frame
 * counts.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "engine/core/object.h"

using namespace engine;
using audiotest::AudioFixture;
using audiotest::wavBytes;

namespace {
struct SourceFixture : AudioFixture {
    Object& object = runtime.activeScene().create("Puck");
    AudioSource& source = object.addComponent<AudioSource>();
    AudioClip* half = nullptr;
    AudioClip* tick = nullptr;
    SourceFixture() {
        // The files must be written before the clips are asked for. They last 0.5 and 0.1 seconds,
        // which is 30 and 6 frames, and are looked up without their extension.
        resources.write("Sounds/half.wav", wavBytes(0.5));
        resources.write("Sounds/tick.wav", wavBytes(0.1));
        half = audio.clip("Sounds/half");
        tick = audio.clip("Sounds/tick");
    }
};
}  // namespace

TEST(AudioSource, OneShotVolumeIsSourceVolumeTimesScaleClamped) {
    struct Case {
        float sourceVolume, scale, want;
    } cases[] = {
        {1.0f, 1.0f, 1.0f},  {1.0f, 0.5f, 0.5f},
        {0.8f, 0.5f, 0.4f},  {1.0f, 3.7f, 1.0f},  // squared speeds over 100 give scales above one
        {1.0f, -2.0f, 0.0f}, {0.5f, std::nanf(""), 0.0f},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.sourceVolume << " x " << k.scale);
        // A new fixture for each case keeps the voice count at one.
        SourceFixture f;
        f.source.setVolume(k.sourceVolume);
        f.source.playOneShot(f.half, k.scale);
        auto voices = f.audio.playingVoices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].clip, f.half);
        EXPECT_FALSE(voices[0].loop);
        EXPECT_NEAR(voices[0].volume, k.want, 1e-6);
    }
}

TEST(AudioSource, OneShotsLayerAndPlayingEndsWithTheLongest) {
    SourceFixture f;
    f.source.playOneShot(f.half, 1.0f);
    f.source.playOneShot(f.tick, 1.0f);
    // A null clip is ignored and adds no voice, so the count below stays at two.
    f.source.playOneShot(nullptr, 1.0f);
    EXPECT_EQ(f.audio.playingVoices().size(), 2u);
    EXPECT_TRUE(f.source.isPlaying());
    f.step(6);  // 0.1 s: the tick is over
    EXPECT_EQ(f.audio.playingVoices().size(), 1u);
    EXPECT_TRUE(f.source.isPlaying());
    f.step(24);  // 0.5 s
    EXPECT_FALSE(f.source.isPlaying());
}

TEST(AudioSource, MainClipLoopsRestartsOnPlayAndStopsEverything) {
    SourceFixture f;
    EXPECT_FALSE(f.source.isPlaying());
    f.source.play();  // no clip yet
    EXPECT_FALSE(f.source.isPlaying());

    f.source.setClip(f.tick);
    f.source.setLoop(true);
    f.source.play();
    f.source.play();  // a restart, not a second voice
    EXPECT_EQ(f.audio.playingVoices().size(), 1u);
    // One second is ten times the clip's length, so only looping can keep it playing.
    f.step(60);
    EXPECT_TRUE(f.source.isPlaying());

    // This starts while the source volume is still 1, before the change to 0.3 that it must not
    // follow.
    f.source.playOneShot(f.half);
    f.source.setVolume(0.3f);
    auto voices = f.audio.playingVoices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.3f);  // the main clip follows the source volume
    EXPECT_FLOAT_EQ(voices[1].volume, 1.0f);  // a one-shot keeps the volume it started with

    f.source.stop();
    EXPECT_FALSE(f.source.isPlaying());
    EXPECT_TRUE(f.audio.playingVoices().empty());

    // stop leaves the clip set, so the source can play again; without the loop it ends after the
    // clip's 6 frames.
    f.source.setLoop(false);
    f.source.play();
    f.step(6);
    EXPECT_FALSE(f.source.isPlaying());
}

TEST(AudioSource, DeactivatingOrDestroyingTheObjectSilencesIt) {
    SourceFixture f;
    f.source.setClip(f.tick);
    f.source.setLoop(true);
    f.source.play();
    f.object.setActive(false);
    EXPECT_TRUE(f.audio.playingVoices().empty());

    f.object.setActive(true);
    f.source.play();
    f.source.playOneShot(f.half);
    f.runtime.destroy(f.object);
    // destroy only takes effect at the end of a frame, so one has to run before the voices are
    // checked.
    f.step();
    EXPECT_TRUE(f.audio.playingVoices().empty());
}

TEST(AudioSource, WithoutAnAudioSystemNothingPlays) {
    SourceFixture f;
    f.runtime.audio = nullptr;
    f.source.setClip(f.half);
    f.source.play();
    f.source.playOneShot(f.half);
    EXPECT_FALSE(f.source.isPlaying());
    // The fixture's audio system still exists and is only detached from the runtime, so its
    // counter can prove that no voice was ever started.
    EXPECT_EQ(f.audio.voicesStarted(), 0u);
}
