/*
 * Runs interface tests on a real runtime without a window. A test builds elements in a UiWorld,
 * feeds pointer events to its input and calls step, which dispatches them, runs the updates and
 * draws, so values and pixels are read after a step. The runtime only borrows the renderer, input
 * and canvas, which the world owns.
 */
#pragma once
// A headless runtime with a renderer, input and canvas, stepped at 1/60 s like the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/render_frame.h"

namespace engine::testing {

class UiWorld {
  public:
    explicit UiWorld(int w = 540, int h = 960) : canvas(&renderer) {
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(renderer.openHeadless(w, h));
        rt.renderer = &renderer;
        rt.input = &input;
        rt.canvas = &canvas;
        canvas.connect(input);
    }
    ~UiWorld() {
        // Members are destroyed in reverse order, so the runtime outlives the three it points to.
        // Clearing the pointers first keeps its own teardown from reaching destroyed objects.
        rt.canvas = nullptr;
        rt.input = nullptr;
        rt.renderer = nullptr;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            rt.beginFrame(1.0f / 60.0f);
            // Input comes before the updates and the drawing, so a press shows its effect in the
            // same frame.
            input.dispatch();
            rt.runDelayedCalls();
            rt.runUpdate();
            rt.runRoutines();
            rt.runLateUpdate();
            rt.endFrame();
            renderFrame(rt);
        }
    }

    // An element under `parent` (or at the root) with the given anchors and size.
    Object& element(const std::string& name, Object* parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
        Object& o = rt.createObject(name, parent);
        auto& r = o.addComponent<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
    Object& panel(const std::string& name, Object* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, Color c) {
        Object& o = element(name, parent, anchor, pos, size);
        o.addComponent<Image>().color = c;
        return o;
    }

    Runtime rt;
    Renderer renderer;
    Input input;
    Canvas canvas;
};

}  // namespace engine::testing
