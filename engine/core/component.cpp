/*
 * Links a component to the process-wide runtime, which keeps its delayed calls and routines under
 * the component's address. Enabling and disabling deliver lifecycle hooks here, and share awoken_
 * and enabledNotified_ with the object's activation pass, so neither route repeats a hook the
 * other has delivered. Destruction withdraws the calls, the routines and the registration.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() {
    if (Runtime::exists()) {
        auto& rt = Runtime::instance();
        // Calls made through invoke capture a raw pointer to the component, so they have to go
        // before its memory does.
        rt.scheduler().cancelAll(this);
        rt.stopRoutines(this);
        rt.unregisterComponent(this);
    }
}

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (Runtime::exists()) Runtime::instance().noteActivation();
    // Without a live scene and an active object only the flag changes; the object's activation
    // pass reads it later.
    if (!object_ || !object_->scene() || !object_->scene()->isLive()) return;
    if (!object_->activeInHierarchy()) return;
    if (e) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        if (!enabledNotified_) {
            // Set before the hook runs, so an onEnable that disables the component again still
            // gets its onDisable.
            enabledNotified_ = true;
            onEnable();
        }
    } else if (enabledNotified_) {
        enabledNotified_ = false;
        if (Runtime::exists()) Runtime::instance().stopRoutines(this);
        onDisable();
    }
}

void Component::scheduleCall(CallKey key, float delay, float repeat, std::function<void()> call) {
    auto& rt = Runtime::instance();
    // The due time is absolute: at time 10, a delay of 2.5 gives 12.5.
    rt.scheduler().add(this, key, rt.time().time + delay, repeat, std::move(call));
}

void Component::cancelCall(const CallKey& key) {
    Runtime::instance().scheduler().cancel(this, key);
}

bool Component::isCallPending(const CallKey& key) const {
    return Runtime::instance().scheduler().isPending(this, key);
}

void Component::cancelInvoke() {
    Runtime::instance().scheduler().cancelAll(this);
}

bool Component::isInvoking() const {
    return Runtime::instance().scheduler().isPending(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        log::warn("routine not started: object '", object_ ? object_->name() : "?",
                  "' is inactive");
        return RoutineHandle{};
    }
    return Runtime::instance().startRoutine(this, std::move(routine));
}

void Component::stopAllRoutines() {
    Runtime::instance().stopRoutines(this);
}

}  // namespace engine
