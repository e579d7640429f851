#pragma once
// Routines: C++20 coroutines owned by a component, resumed once per frame by the frame loop.
//
//   Routine GameManager::MoveToSpotStriker1() {
//       while (elapsed < duration) { ...; co_await nextFrame(); }
//   }
//   startRoutine(MoveToSpotStriker1());
//
// Timing:
// - startRoutine runs the body at once, up to its first co_await.
// - `co_await nextFrame()` resumes in the routines phase of the next frame.
// - `co_await seconds(t)` resumes in the first routines phase at which at least t seconds of scaled
//   game time have passed (a time scale of 0 holds it); `realSeconds(t)` uses unscaled time.
// - `co_await until(pred)` resumes in the first routines phase where pred() is true.
// - `co_await handle` (a RoutineHandle) resumes once that routine has finished or was aborted.
// - A routine whose object is deactivated or destroyed is aborted at once; its body never resumes.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/coroutine.h"

namespace engine {

class Component;

enum class RoutineStatus { Running, Finished, Aborted };

struct RoutineState {
    RoutineStatus status = RoutineStatus::Running;
};

// What the routine waits for until its next resume.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until } kind = Kind::NextFrame;
    double until = 0.0;  // game time (scaled or unscaled) at which it may resume
    std::function<bool()> predicate;
    std::uint64_t frame = 0;  // frame in which the routine suspended; it resumes in a later one
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_{};
};

// A started routine as seen from outside: its status, and a way to wait for it.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    RoutineStatus status() const { return state_ ? state_->status : RoutineStatus::Aborted; }
    bool running() const { return status() == RoutineStatus::Running; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter nextFrame();
detail::WaitAwaiter seconds(float t);
detail::WaitAwaiter realSeconds(float t);
detail::WaitAwaiter until(std::function<bool()> predicate);
detail::WaitAwaiter finished(RoutineHandle other);

}  // namespace engine
