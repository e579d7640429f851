#pragma once
// One whole picture, for the frame loop's render stage: clear with the main camera's background
// colour, the board layer (sprites by sorting order, then particles; see draw_world.h), then the
// runtime's canvas, then present. Uses runtime.renderer and runtime.canvas; does nothing without
// a renderer.
namespace engine {

class Runtime;
class Renderer;
class Canvas;

void renderFrame(Runtime& runtime);
// The board layer then the canvas (may be null) as one run of items (Renderer::drawItems), so
// the unchanged part of a frame is copied from the renderer's kept picture. The caller begins
// and presents the frame (or probes it).
void drawFrameContent(Runtime& runtime, Renderer& renderer, const Canvas* canvas);

}  // namespace engine
