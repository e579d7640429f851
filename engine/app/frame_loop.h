#pragma once
// The frame loop: the one place where the order of a frame is written down.
//
//   1. wall clock and frame time      (Runtime::beginFrame)
//   2. fixed physics steps, then their contact and trigger events
//   3. input events (pointer, keys, focus)
//   4. due delayed calls
//   5. update (start first, for components that have not started)
//   6. routines resume
//   7. tweens advance
//   8. lateUpdate
//   9. deferred destroys, then a pending scene switch
//  10. render
//
// Modules plug their work into the stages; a stage left empty is skipped.
#include <cstdint>
#include <functional>

namespace engine {

class Runtime;

struct FrameStages {
    // Runs the fixed steps owed for `scaledDelta` seconds of game time and delivers their events.
    std::function<void(float scaledDelta)> physics;
    std::function<void()> input;
    std::function<void(float scaledDelta, float unscaledDelta)> tweens;
    std::function<void()> render;
};

class FrameLoop {
public:
    explicit FrameLoop(Runtime& runtime) : runtime_(runtime) {}
    FrameStages& stages() { return stages_; }
    // One whole frame of `unscaledDelta` seconds.
    void runFrame(float unscaledDelta);
    // Leaves out the render stage (fast headless stepping between screenshots).
    void setRenderEnabled(bool on) { renderEnabled_ = on; }

private:
    Runtime& runtime_;
    FrameStages stages_;
    bool renderEnabled_ = true;
};

}  // namespace engine
