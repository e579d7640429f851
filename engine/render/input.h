#pragma once
// Pointer, text and key input: one path for mouse and touch, shared by the window's event pump and
// the automation driver.
//
// Timing: pointerDown/Move/Up, textInput and the keys only queue an event; dispatch() (the frame
// loop's input stage) delivers the queue in order. Per-frame flags (pressedThisFrame, typedText,
// backPressed, ...) describe the events of the latest dispatch.
//
// Routing of a press: the interface is asked first (the canvas installs a picker that returns the
// top-most interactable element under the pointer, or says the interface blocks the point). When
// the interface takes nothing, the press goes to the world: the TouchArea under the pointer, seen
// through the main camera (nearest centre wins; on a tie the later object). The object that got
// the press receives its drags (components implementing PointerDragHandler) and, later, the
// release, even when the pointer has left it. Every enabled component of that object is told.
//
// Touch: the first finger down is the pointer; further fingers only count in touchCount().
// Presses synthesized by the system from the other device (a touch seen as a mouse, or a mouse
// seen as a touch) are ignored, so one tap is never handled twice.
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Renderer;

// Components that follow a drag that started on their object.
class PointerDragHandler {
  public:
    virtual ~PointerDragHandler() = default;
    virtual void onPointerDrag(const PointerEvent& e) = 0;
};

// A circular area of the board (radius in world units, scaled by the object's x scale) that
// receives presses the interface does not take.
class TouchArea : public Component {
  public:
    TouchArea() = default;
    explicit TouchArea(float r) : radius(r) {}
    float radius = 0.5f;
};

struct UiHit {
    Object* target = nullptr;  // receives the press
    bool blocked = false;      // the interface covers the point but nothing there takes presses
};
using UiPicker = std::function<UiHit(glm::vec2 screen)>;

class Input {
  public:
    // ---- event injection (queued) ----
    // A point with a NaN or infinite coordinate is dropped (logged once).
    void pointerDown(float x, float y, int pointerId = 0);
    void pointerMove(float x, float y, int pointerId = 0);
    void pointerUp(float x, float y, int pointerId = 0);
    void textInput(std::string utf8);
    void keyBackspace();
    void keySubmit();
    void pressBack();
    void focusChanged(bool focused);

    // A pointer event as the system reports it. `synthesized`: made up by the system from the other
    // device (a mouse press from a touch, or a touch from a mouse press); those are dropped.
    enum class SystemPointer { Down, Move, Up };
    void systemPointer(SystemPointer kind, bool touch, bool synthesized, glm::vec2 at,
                       int fingerId = 0);

    // Delivers the queued events (the frame loop's input stage).
    void dispatch();
    // Reads the window's events into the queue; resizes `renderer` when the window changed size.
    // Returns false once the window was asked to close.
    bool pumpSdlEvents(Renderer* renderer);
    bool quitRequested() const { return quit_; }

    // ---- state for game code ----
    glm::vec2 pointerPosition() const { return position_; }
    bool isPointerDown() const { return down_; }
    glm::vec3 pointerWorld() const;  // on the board plane through the main camera
    bool pressedThisFrame() const { return pressed_; }
    bool releasedThisFrame() const { return released_; }
    int touchCount() const;
    bool backPressed() const { return back_; }
    const std::string& typedText() const { return typed_; }
    int backspaces() const { return backspaces_; }
    bool submitted() const { return submitted_; }
    // The object that got the current press (null when none, or when it is gone).
    Object* pressTarget() const { return capture_.get(); }
    // The object the latest press went to, even after its release.
    Object* lastPressTarget() const { return lastPress_.get(); }

    void setUiPicker(UiPicker picker) { picker_ = std::move(picker); }
    // Opens or closes the system's text entry (on-screen keyboard on phones).
    void setTextInputActive(bool on);

  private:
    enum class Kind { Down, Move, Up, Text, Backspace, Submit, Back, Focus };
    struct Event {
        Kind kind;
        glm::vec2 at{0.0f};
        int id = 0;
        std::string text;
        bool flag = false;
    };
    void handle(const Event& e);
    PointerEvent makeEvent(glm::vec2 at, int id) const;
    Object* pickWorld(glm::vec3 world) const;
    bool refused(float x, float y);

    std::deque<Event> queue_;
    bool warnedNonFinite_ = false;
    UiPicker picker_;
    glm::vec2 position_{0.0f};
    bool down_ = false;
    int primaryId_ = 0;
    std::set<int> fingers_;
    ObjectRef capture_;
    ObjectRef lastPress_;
    bool pressed_ = false, released_ = false, back_ = false, submitted_ = false;
    int backspaces_ = 0;
    std::string typed_;
    bool quit_ = false;
    bool textActive_ = false;
};

}  // namespace engine
