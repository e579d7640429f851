/*
 * Walks a frame's stages in one fixed order and hands each either to the runtime or to a hook.
 * runFrame goes through kFrameOrder and calls run for each entry; run calls the Runtime itself, or
 * the matching function in stages_ when one is set. The hooks get their times from the runtime's
 * Time, which the Clock stage begins anew, so Clock has to come first.
 */
#include "engine/app/frame_loop.h"

#include <array>

#include "engine/core/runtime.h"

namespace engine {
namespace {

// runFrame and order() both read this array, so moving an entry changes the frame and the reported
// order together. Its size is deduced: a stage left out compiles and simply never runs.
constexpr std::array kFrameOrder = {
    FrameStage::Clock,        FrameStage::Physics, FrameStage::Platform,   FrameStage::Input,
    FrameStage::DelayedCalls, FrameStage::Update,  FrameStage::Routines,   FrameStage::Tweens,
    FrameStage::LateUpdate,   FrameStage::Audio,   FrameStage::EndOfFrame, FrameStage::Render,
};

}  // namespace

std::string_view stageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Clock:
            return "clock";
        case FrameStage::Physics:
            return "physics";
        case FrameStage::Platform:
            return "platform";
        case FrameStage::Input:
            return "input";
        case FrameStage::DelayedCalls:
            return "delayedCalls";
        case FrameStage::Update:
            return "update";
        case FrameStage::Routines:
            return "routines";
        case FrameStage::Tweens:
            return "tweens";
        case FrameStage::LateUpdate:
            return "lateUpdate";
        case FrameStage::Audio:
            return "audio";
        case FrameStage::EndOfFrame:
            return "endOfFrame";
        case FrameStage::Render:
            return "render";
    }
    // Reached only by a value that is no enumerator. With no default case above, a compiler that
    // checks enum switches can point out a stage without a name.
    return "?";
}

std::span<const FrameStage> FrameLoop::order() {
    return kFrameOrder;
}

void FrameLoop::runFrame(float unscaledDelta) {
    for (FrameStage stage : kFrameOrder) run(stage, unscaledDelta);
}

void FrameLoop::run(FrameStage stage, float unscaledDelta) {
    Runtime& rt = runtime_;
    const Time& t = rt.time();
    switch (stage) {
        case FrameStage::Clock:
            // The only use of the caller's delta; the later stages read the frame's times from the
            // runtime instead.
            rt.beginFrame(unscaledDelta);
            break;
        case FrameStage::Physics:
            if (stages_.physics) stages_.physics(t.deltaTime);
            break;
        case FrameStage::Platform:
            if (stages_.platform) stages_.platform(t.unscaledDeltaTime);
            break;
        case FrameStage::Input:
            if (stages_.input) stages_.input();
            break;
        case FrameStage::DelayedCalls:
            rt.runDelayedCalls();
            break;
        case FrameStage::Update:
            rt.runUpdate();
            break;
        case FrameStage::Routines:
            rt.runRoutines();
            break;
        case FrameStage::Tweens:
            if (stages_.tweens) stages_.tweens(t.deltaTime, t.unscaledDeltaTime);
            break;
        case FrameStage::LateUpdate:
            rt.runLateUpdate();
            break;
        case FrameStage::Audio:
            if (stages_.audio) stages_.audio(t.unscaledDeltaTime);
            break;
        case FrameStage::EndOfFrame:
            rt.endFrame();
            break;
        case FrameStage::Render:
            // Turning rendering off skips the picture alone; EndOfFrame has already run by then.
            if (renderEnabled_ && stages_.render) stages_.render();
            break;
    }
}

}  // namespace engine
