#include "engine/app/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {
std::atomic<bool> lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's default reporter prints "X connection ... broken" as if the game had failed; the loss is
// logged once, as the close it is.
int noteLostConnection(Display*) {
    if (!lost.exchange(true))
        log::info("app: the window's display connection was closed; quitting");
    return 0;
}
// Returning, instead of Xlib's exit(1), leaves the display marked dead: later calls on it return
// at once, so the frame loop can finish the frame and shut down as on a normal close.
void keepRunning(Display*, void*) {
    lost = true;
}

// Another client (the window manager) destroying the window leaves the display alive, and the
// next request on the window fails with BadWindow, which Xlib's default handler also answers with
// exit(1). Errors about the window itself mean it is gone; every other error goes on to the
// handler that was there before.
Window watchedWindow = 0;
XErrorHandler previousHandler = nullptr;
int noteWindowError(Display* display, XErrorEvent* error) {
    if (watchedWindow != 0 && error->resourceid == watchedWindow) {
        if (!lost.exchange(true)) log::info("app: the window was destroyed from outside; quitting");
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

template <typename Fn>
Fn symbol(void* lib, const char* name) {
    void* p = dlsym(lib, name);
    Fn fn = nullptr;
    static_assert(sizeof(fn) == sizeof(p));
    std::memcpy(&fn, &p, sizeof(fn));
    return fn;
}
#endif
}  // namespace

void watchDisplayConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_Window* window = nullptr;
    // The game opens one window; its id is the first SDL hands out.
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The same libX11 SDL already loaded; nothing new is linked in.
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return;
    using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
    using IOHandler = int (*)(Display*);
    using SetIOHandler = IOHandler (*)(IOHandler);
    auto setExit = symbol<SetExitHandler>(lib, "XSetIOErrorExitHandler");
    auto setIO = symbol<SetIOHandler>(lib, "XSetIOErrorHandler");
    auto setError = symbol<XErrorHandler (*)(XErrorHandler)>(lib, "XSetErrorHandler");
    if (setExit && setIO) {
        setIO(noteLostConnection);
        setExit(info.info.x11.display, keepRunning, nullptr);
    }
    if (setError) {
        watchedWindow = info.info.x11.window;
        previousHandler = setError(noteWindowError);
    }
    dlclose(lib);
#endif
}

bool displayConnectionLost() {
    return lost;
}

}  // namespace engine
