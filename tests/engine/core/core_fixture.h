/*
 * Gives core tests a runtime they can step frame by frame and a component that writes down the
 * calls it receives. A test creates objects in the active scene, adds recorders that share one
 * log, steps, and compares the log with the expected order.
 */
#pragma once
// A bare runtime with the frame loop, stepped at 1/60 s.
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace coretest {

struct CoreFixture {
    engine::Runtime runtime;
    // Declared after runtime, which it is built from.
    engine::FrameLoop loop{runtime};
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) loop.runFrame(1.0f / 60.0f);
    }
    engine::Scene& scene() { return runtime.activeScene(); }
};

// Records every lifecycle call as "name:hook".
struct Recorder : engine::Component {
    // Borrowed, not owned: it must outlive the component, whose onDestroy still writes to it
    // during teardown.
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void put(const char* h) { log->push_back(name + ":" + h); }
    void awake() override { put("awake"); }
    void onEnable() override { put("onEnable"); }
    void start() override { put("start"); }
    void update() override { put("update"); }
    void lateUpdate() override { put("lateUpdate"); }
    void onDisable() override { put("onDisable"); }
    void onDestroy() override { put("onDestroy"); }
};

}  // namespace coretest
