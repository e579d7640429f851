/*
 * Collects window events and injected calls in one queue and plays it back once per frame as state
 * flags and component callbacks. pumpSdlEvents feeds the same queueing functions that other
 * callers use, so real and injected input take the same path through handle. A press chooses a
 * target and captures it; drags and the release then follow the capture instead of searching
 * again. Pump before dispatch, and read the per-frame flags after it, because each dispatch clears
 * them first.
 */
#include "engine/render/input.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Snapshot first: a handler may add components to its own object.
template <typename Fn>
void tellComponents(Object* o, Fn fn) {
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Component*> list;
    for (auto& c : o->components()) list.push_back(c.get());
    // The listed pointers do not own their components. A handler may destroy the object, so the
    // loop stops as soon as this reference no longer resolves.
    const ObjectRef ref(o);
    for (Component* c : list) {
        if (!ref) return;
        // Tested just before each call, so a component switched off by an earlier handler in the
        // same round is skipped.
        if (c->isActiveAndEnabled()) fn(*c);
    }
}

#ifdef __EMSCRIPTEN__
// The page draws at the phone's pixel ratio: its picture has more pixels than the window has
// units, and mouse positions come in the window's units. Pointers are in the picture's pixels
// (fingers already are, from their share of the window).
glm::vec2 mousePixels(Uint32 windowId, int x, int y, const Renderer* renderer) {
    int ww = 0, wh = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
    // Without a renderer or a known window size there is no ratio to apply, and the division below
    // would be by zero. Otherwise a 400-unit window with an 800-pixel picture turns x = 100 into
    // 200.
    if (!renderer || ww <= 0 || wh <= 0) return at;
    return at * glm::vec2(renderer->size()) /
           glm::vec2(static_cast<float>(ww), static_cast<float>(wh));
}
#else
glm::vec2 mousePixels(Uint32, int x, int y, const Renderer*) {
    return {static_cast<float>(x), static_cast<float>(y)};
}
#endif

}  // namespace

// A pointer somewhere that is no number (NaN, infinity) is not a touch: it is dropped here, so no
// screen-to-world path below ever sees it.
bool Input::refused(float x, float y) {
    if (std::isfinite(x) && std::isfinite(y)) return false;
    if (!warnedNonFinite_) {
        warnedNonFinite_ = true;
        log::warn("input: a pointer event at (", x, ", ", y, ") is not on any screen; dropped");
    }
    return true;
}

void Input::pointerDown(float x, float y, int id) {
    if (!refused(x, y)) queue_.push_back({Kind::Down, {x, y}, id, {}, false});
}
void Input::pointerMove(float x, float y, int id) {
    if (!refused(x, y)) queue_.push_back({Kind::Move, {x, y}, id, {}, false});
}
void Input::pointerUp(float x, float y, int id) {
    if (!refused(x, y)) queue_.push_back({Kind::Up, {x, y}, id, {}, false});
}
void Input::textInput(std::string utf8) {
    queue_.push_back({Kind::Text, {}, 0, std::move(utf8), false});
}
void Input::keyBackspace() {
    queue_.push_back({Kind::Backspace, {}, 0, {}, false});
}
void Input::keySubmit() {
    queue_.push_back({Kind::Submit, {}, 0, {}, false});
}
void Input::pressBack() {
    queue_.push_back({Kind::Back, {}, 0, {}, false});
}
void Input::focusChanged(bool focused) {
    queue_.push_back({Kind::Focus, {}, 0, {}, focused});
}

int Input::touchCount() const {
    // The mouse's id is kept in this set too, so a held left button counts as one touch.
    if (!fingers_.empty()) return static_cast<int>(fingers_.size());
    return down_ ? 1 : 0;
}

glm::vec3 Input::pointerWorld() const {
    const Camera* cam = Camera::main();
    return cam ? cam->screenToWorld(position_) : glm::vec3(0.0f);
}

PointerEvent Input::makeEvent(glm::vec2 at, int id) const {
    PointerEvent e;
    e.screen = at;
    e.pointerId = id;
    if (const Camera* cam = Camera::main()) e.world = cam->screenToWorld(at);
    return e;
}

Object* Input::pickWorld(glm::vec3 world) const {
    if (!Runtime::exists()) return nullptr;
    Object* best = nullptr;
    float bestDist = 0.0f;
    for (Object* o : Runtime::instance().allObjects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        auto* area = o->getComponent<TouchArea>();
        if (!area || !area->enabled()) continue;
        const glm::vec3 p = o->transform().position();
        // Distance is measured on the board's x and z only; an object's height does not affect
        // whether it is hit.
        const float d = glm::length(glm::vec2(world.x - p.x, world.z - p.z));
        // The absolute value keeps an area usable on a mirrored object: radius 0.5 with x scale -2
        // gives 1.0, not a negative radius that nothing could match.
        const float r = area->radius * std::abs(o->transform().lossyScale().x);
        if (d <= r && (!best || d <= bestDist)) {
            best = o;
            bestDist = d;
        }
    }
    return best;
}

void Input::dispatch() {
    // Only the per-frame results are reset. Position, held state and capture carry over, since a
    // press can last many frames. A press and release in one queue set both flags.
    pressed_ = released_ = back_ = submitted_ = false;
    backspaces_ = 0;
    typed_.clear();
    // Events queued by handlers wait for the next frame.
    std::deque<Event> now;
    // Swapping also keeps the loop valid: a handler's push goes into queue_, not into the deque
    // being walked, whose iterators it would invalidate.
    now.swap(queue_);
    for (const Event& e : now) handle(e);
}

void Input::handle(const Event& e) {
    switch (e.kind) {
        case Kind::Down: {
            fingers_.insert(e.id);
            if (down_) return;  // a second finger: counted, not routed
            down_ = true;
            primaryId_ = e.id;
            position_ = e.at;
            pressed_ = true;
            const PointerEvent pe = makeEvent(e.at, e.id);
            Object* target = nullptr;
            UiHit hit;
            // With no picker installed, hit stays empty and unblocked, so the press goes on to the
            // world.
            if (picker_) hit = picker_(e.at);
            if (hit.target)
                target = hit.target;
            else if (!hit.blocked)
                target = pickWorld(pe.world);
            // Stored before the handlers run, so pressTarget() already answers inside
            // onPointerDown. A press on nothing clears both references.
            capture_ = target ? ObjectRef(target) : ObjectRef();
            lastPress_ = capture_;
            tellComponents(target, [&](Component& c) { c.onPointerDown(pe); });
            return;
        }
        case Kind::Move: {
            // While a press is held, other fingers cannot move the pointer. With nothing held, a
            // move only updates the position, as when the mouse hovers.
            if (down_ && e.id != primaryId_) return;
            position_ = e.at;
            if (!down_) return;
            const PointerEvent pe = makeEvent(e.at, e.id);
            // If the captured object is gone, get() gives null and tellComponents does nothing.
            tellComponents(capture_.get(), [&](Component& c) {
                if (auto* d = dynamic_cast<PointerDragHandler*>(&c)) d->onPointerDrag(pe);
            });
            return;
        }
        case Kind::Up: {
            fingers_.erase(e.id);
            // Fingers 1 and 2 go down, then 1 lifts: the press ends and touchCount() is 1. When 2
            // lifts later, it only leaves the set, with no second release.
            if (!down_ || e.id != primaryId_) return;
            down_ = false;
            position_ = e.at;
            released_ = true;
            Object* target = capture_.get();
            // Cleared before the handlers run, so pressTarget() is already null inside
            // onPointerUp, while lastPressTarget() still names the object.
            capture_ = ObjectRef();
            const PointerEvent pe = makeEvent(e.at, e.id);
            tellComponents(target, [&](Component& c) { c.onPointerUp(pe); });
            return;
        }
        case Kind::Text:
            typed_ += e.text;
            return;
        case Kind::Backspace:
            // Counted rather than flagged, so two key presses within one frame are not merged into
            // one.
            ++backspaces_;
            return;
        case Kind::Submit:
            submitted_ = true;
            return;
        case Kind::Back:
            back_ = true;
            return;
        case Kind::Focus:
            if (Runtime::exists()) Runtime::instance().broadcastFocus(e.flag);
            return;
    }
}

void Input::systemPointer(SystemPointer kind, bool touch, bool synthesized, glm::vec2 at,
                          int fingerId) {
    if (synthesized) return;
    // The mouse is pointer -1, so it never shares an id with a finger.
    const int id = touch ? fingerId : -1;
    if (kind == SystemPointer::Down) pointerDown(at.x, at.y, id);
    if (kind == SystemPointer::Move) pointerMove(at.x, at.y, id);
    if (kind == SystemPointer::Up) pointerUp(at.x, at.y, id);
}

void Input::setTextInputActive(bool on) {
    // Repeating the current state returns here, so callers may set it every frame without
    // restarting text entry.
    if (on == textActive_) return;
    textActive_ = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool Input::pumpSdlEvents(Renderer* renderer) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return !quit_;
    SDL_Event ev;
    // Drains everything waiting. Input is only queued here and reaches handlers in dispatch(),
    // whereas the renderer calls below take effect at once.
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    systemPointer(
                        ev.type == SDL_MOUSEBUTTONDOWN ? SystemPointer::Down : SystemPointer::Up,
                        false, ev.button.which == SDL_TOUCH_MOUSEID,
                        mousePixels(ev.button.windowID, ev.button.x, ev.button.y, renderer));
                break;
            case SDL_MOUSEMOTION:
                systemPointer(SystemPointer::Move, false, ev.motion.which == SDL_TOUCH_MOUSEID,
                              mousePixels(ev.motion.windowID, ev.motion.x, ev.motion.y, renderer));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // SDL gives finger positions as fractions of the window: 0.5 on a 540-pixel-wide
                // picture becomes 270. Without a renderer they stay fractions.
                const glm::vec2 sz = renderer ? glm::vec2(renderer->size()) : glm::vec2(1.0f);
                const SystemPointer kind = ev.type == SDL_FINGERDOWN ? SystemPointer::Down
                                           : ev.type == SDL_FINGERUP ? SystemPointer::Up
                                                                     : SystemPointer::Move;
                // The mask keeps finger ids non-negative, which leaves -1 to the mouse.
                systemPointer(kind, true, ev.tfinger.touchId == SDL_MOUSE_TOUCHID,
                              {ev.tfinger.x * sz.x, ev.tfinger.y * sz.y},
                              static_cast<int>(ev.tfinger.fingerId & 0x7fffffff));
                break;
            }
            case SDL_TEXTINPUT:
                textInput(ev.text.text);
                break;
            case SDL_KEYDOWN:
                // Escape and Android's back key mean the same. Repeats of a held key arrive as
                // further key-down events and are queued as well.
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
                    pressBack();
                if (ev.key.keysym.sym == SDLK_BACKSPACE) keyBackspace();
                if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)
                    keySubmit();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (renderer) renderer->targetsLost();
                break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED also comes when the program itself resizes the window, which SDL's
                // RESIZED event does not cover.
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer)
                    renderer->resize(ev.window.data1, ev.window.data2);
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED && renderer) renderer->invalidate();
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged(false);
                break;
            default:
                break;
        }
    }
    // quit_ is not reset, so once the window was asked to close, later calls return false too.
    return !quit_;
}

}  // namespace engine
