#pragma once
// The frame loop: the one place where the order of a frame is written down. The list itself is
// kFrameOrder in frame_loop.cpp; every frame walks it from the top.
//
//   clock          wall clock and frame time (Runtime::beginFrame)
//   physics        fixed physics steps owed for the frame, then their contact and trigger events
//   platform       window events, then the platform services: the back key of the last frame is
//                  cleared and the main-thread queue delivers service completions and ad events
//   input          pointer, key and focus events to the interface and the world's touch areas
//   delayedCalls   due delayed calls
//   update         start first, for components that have not started, then update
//   routines       routines resume
//   tweens         tweens advance
//   lateUpdate
//   audio          voices age by the unscaled frame time, so a sound started anywhere in this
//                  frame's game code counts from this frame
//   endOfFrame     deferred destroys, then a pending scene switch
//   render         the picture: nothing destroyed this frame is in it
//
// Modules plug their work into the hook stages (physics, platform, input, tweens, audio, render);
// a hook left empty is skipped. The other stages are the runtime's own.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace engine {

class Runtime;

enum class FrameStage : std::uint8_t {
    Clock,
    Physics,
    Platform,
    Input,
    DelayedCalls,
    Update,
    Routines,
    Tweens,
    LateUpdate,
    Audio,
    EndOfFrame,
    Render,
};

// The stage's name as written in the list above.
std::string_view stageName(FrameStage stage);

struct FrameStages {
    // Runs the fixed steps owed for `scaledDelta` seconds of game time and delivers their events.
    std::function<void(float scaledDelta)> physics;
    std::function<void(float unscaledDelta)> platform;
    std::function<void()> input;
    std::function<void(float scaledDelta, float unscaledDelta)> tweens;
    std::function<void(float unscaledDelta)> audio;
    std::function<void()> render;
};

class FrameLoop {
  public:
    explicit FrameLoop(Runtime& runtime) : runtime_(runtime) {}
    FrameStages& stages() { return stages_; }
    // Every stage of a frame, in the order runFrame runs them.
    static std::span<const FrameStage> order();
    // One whole frame of `unscaledDelta` seconds.
    void runFrame(float unscaledDelta);
    // Leaves out the render stage (fast headless stepping between screenshots).
    void setRenderEnabled(bool on) { renderEnabled_ = on; }

  private:
    void run(FrameStage stage, float unscaledDelta);

    Runtime& runtime_;
    FrameStages stages_;
    bool renderEnabled_ = true;
};

}  // namespace engine
