#pragma once
// Components: the behaviour attached to an object.
//
// Lifecycle, in order, each at most once per activation:
//   awake       when the component is added to an active object of a live scene, or when its
//               object first becomes active (never twice)
//   onEnable    each time it becomes active and enabled
//   start       once, before its first update (in the update phase of the next frame)
//   update, lateUpdate   every frame while active and enabled
//   onDisable   each time it stops being active and enabled (also before destruction)
//   onDestroy   once, when its object is destroyed at the end of a frame
// Event hooks: trigger enter/stay/exit and collision enter (after each physics step), pointer
// down/up on the object's touch area, application focus and pause.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scheduler.h"

namespace engine {

class Object;
class Transform;
class Collider;
struct Collision;

struct PointerEvent {
    glm::vec2 screen{0.0f};  // window pixels, origin at the top left
    glm::vec3 world{0.0f};   // the point under the pointer on the board plane, when known
    int pointerId = 0;
};

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    bool hasObject() const { return object_ != nullptr; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // ---- delayed calls, keyed by member function ----
    template <typename T>
    void invoke(void (T::*fn)(), float delay) {
        scheduleCall(CallKey::of(fn), delay, 0.0f,
                     [self = static_cast<T*>(this), fn] { (self->*fn)(); });
    }
    template <typename T>
    void invokeRepeating(void (T::*fn)(), float delay, float rate) {
        scheduleCall(CallKey::of(fn), delay, rate,
                     [self = static_cast<T*>(this), fn] { (self->*fn)(); });
    }
    template <typename T>
    void cancelInvoke(void (T::*fn)()) {
        cancelCall(CallKey::of(fn));
    }
    void cancelInvoke();
    template <typename T>
    bool isInvoking(void (T::*fn)()) const {
        return isCallPending(CallKey::of(fn));
    }
    bool isInvoking() const;

    // ---- routines ----
    // Starts `routine` owned by this component. On an inactive object nothing starts: the handle
    // reports Aborted and a warning is logged.
    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();

    // ---- lifecycle hooks ----
    // The empty update and lateUpdate below note that the component has none, and the frame
    // loop stops calling them: an override must not call them (there is nothing in them).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // Two solid colliders stopped touching (speeds and point are not set).
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onPointerDown(const PointerEvent& /*e*/) {}
    virtual void onPointerUp(const PointerEvent& /*e*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}

  private:
    friend class Object;
    friend class Runtime;
    void scheduleCall(CallKey key, float delay, float repeat, std::function<void()> call);
    void cancelCall(const CallKey& key);
    bool isCallPending(const CallKey& key) const;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
    bool destroyed_ = false;
    bool noUpdate_ = false;      // update() is the empty default
    bool noLateUpdate_ = false;  // lateUpdate() is the empty default
    std::uint32_t slot_ = 0;     // place in the runtime's creation-order list
};

}  // namespace engine
