#pragma once
// One whole picture, for the frame loop's render stage: clear with the main camera's background
// colour, the board layer (sprites by sorting order, then particles; see draw_world.h), then the
// runtime's canvas, then present. Uses runtime.renderer and runtime.canvas; does nothing without
// a renderer.
namespace engine {

class Runtime;

void renderFrame(Runtime& runtime);

}  // namespace engine
