#include "engine/app/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/app/app.h"
#include "engine/app/automation_driver.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/storage/pref_store.h"

namespace engine {
namespace {
App* pageApp = nullptr;
AutomationDriver* pageDriver = nullptr;
}  // namespace

void attachWebPage(App& app, AutomationDriver& driver) {
    pageApp = &app;
    pageDriver = &driver;
    driver.setFramesOnAnimationFrame(true);
    // The page coalesces these: one copy runs at a time, and one more follows if commits came
    // in meanwhile, so the last commit is always in the storage once the copies are done.
    PrefStore::setCommitListener([] {
        EM_ASM({
            if (Module.quorvelPersist) Module.quorvelPersist();
        });
    });
    // The store was opened before the page was attached: its file may be new.
    EM_ASM({
        if (Module.quorvelPersist) Module.quorvelPersist();
    });
}

}  // namespace engine

extern "C" {

// One driver command line in, one answer line out (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* quorvel_driver(const char* line) {
    static std::string answer;
    if (!engine::pageDriver) return R"({"ok":false,"error":"the game has not started"})";
    answer = engine::pageDriver->handle(line ? line : "");
    return answer.c_str();
}

// Frames the driver's last step or wait still owes the animation frame.
EMSCRIPTEN_KEEPALIVE int quorvel_frames_owed() {
    return engine::pageApp ? engine::pageApp->fixedFramesOwed() : 0;
}

// The tab was hidden (0) or shown again (1): the game loses focus and is paused, or regains both,
// as a phone app that goes to the background and comes back. A hidden tab gets no animation frames,
// so the frame that tells the game runs here, without drawing.
EMSCRIPTEN_KEEPALIVE void quorvel_visibility(int visible) {
    engine::App* app = engine::pageApp;
    if (!app) return;
    app->platform().setFocused(visible != 0);
    app->input().focusChanged(visible != 0);
    app->runtime().broadcastPause(visible == 0);
    if (!visible) {
        app->setDrawEveryFrame(false);
        app->step(1);
        app->setDrawEveryFrame(true);
    }
}

}  // extern "C"
#endif
