#pragma once
// A runtime with the frame loop and a tween manager in its tween stage, stepped at 1/60 s.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_manager.h"

namespace tweentest {

struct TweenFixture : ::testing::Test {
    engine::Runtime runtime;
    engine::FrameLoop loop{runtime};
    engine::TweenManager tweens{runtime};

    TweenFixture() {
        loop.stages().tweens = [this](float scaled, float unscaled) {
            tweens.advance(scaled, unscaled);
        };
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) loop.runFrame(1.0f / 60.0f);
    }
    std::uint64_t frame() { return runtime.time().frameCount; }
    engine::Object& make(std::string name) { return runtime.activeScene().create(std::move(name)); }
};

}  // namespace tweentest
