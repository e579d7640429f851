#pragma once
// Work handed to the main thread from any thread: service completions that arrive on worker
// threads are posted here and run when the frame loop drains the queue, so they touch game state
// only on the main thread.
//
// Timing: drain() runs, in posting order, every task posted before it began; a task posted while
// draining (by a task, or by another thread) waits for the next drain. The app drains once per
// frame, through Platform::update().
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    // Safe from any thread.
    void post(std::function<void()> task);
    // Main thread only. Returns how many tasks ran.
    std::size_t drain();
    std::size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
