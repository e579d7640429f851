#include "engine/app/frame_loop.h"

#include "engine/core/runtime.h"

namespace engine {

void FrameLoop::runFrame(float unscaledDelta) {
    Runtime& rt = runtime_;
    rt.beginFrame(unscaledDelta);
    if (stages_.physics) stages_.physics(rt.time().deltaTime);
    if (stages_.input) stages_.input();
    rt.runDelayedCalls();
    rt.runUpdate();
    rt.runRoutines();
    if (stages_.tweens) stages_.tweens(rt.time().deltaTime, rt.time().unscaledDeltaTime);
    rt.runLateUpdate();
    rt.endFrame();
    if (renderEnabled_ && stages_.render) stages_.render();
}

}  // namespace engine
