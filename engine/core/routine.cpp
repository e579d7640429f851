/*
 * Supplies the waits a coroutine can co_await and the ownership of its frame. A wait is built as a
 * RoutineWait, moved into the promise on suspension, and later polled by the Runtime, which
 * decides when to resume.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // The exception stops here: the coroutine goes on to its final suspend point, so it counts
        // as done.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::error("routine: uncaught exception: ", e.what());
    } catch (...) {
        log::error("routine: uncaught exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    // Stamping the frame keeps the wait from being satisfied before the next one.
    wait.frame = Runtime::instance().time().frameCount;
    h.promise().wait = std::move(wait);
}

detail::WaitAwaiter nextFrame() {
    return {RoutineWait{RoutineWait::Kind::NextFrame, 0.0, {}, 0}};
}

detail::WaitAwaiter seconds(float t) {
    // The deadline is fixed when seconds() is called: at time 10 with t 0.5 it is 10.5.
    return {
        RoutineWait{RoutineWait::Kind::ScaledSeconds, Runtime::instance().time().time + t, {}, 0}};
}

detail::WaitAwaiter realSeconds(float t) {
    return {RoutineWait{
        RoutineWait::Kind::RealSeconds, Runtime::instance().time().unscaledTime + t, {}, 0}};
}

detail::WaitAwaiter until(std::function<bool()> predicate) {
    return {RoutineWait{RoutineWait::Kind::Until, 0.0, std::move(predicate), 0}};
}

detail::WaitAwaiter finished(RoutineHandle other) {
    auto state = other.state();
    // Captures the shared state, which outlives the coroutine frame; an empty handle counts as
    // finished.
    return until([state] { return !state || state->status != RoutineStatus::Running; });
}

}  // namespace engine
