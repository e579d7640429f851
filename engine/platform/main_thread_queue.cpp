/*
 * Passes tasks between threads through tasks_, which mutex_ guards: post() appends, and drain()
 * takes the whole vector and runs it.
 */
#include "engine/platform/main_thread_queue.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    // Calling an empty function would throw.
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap; held while tasks run, it would deadlock a task that calls
        // post().
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        // One failing completion must not take the others (or the frame) down with it.
        try {
            task();
        } catch (const std::exception& e) {
            log::error("main thread task failed: ", e.what());
        } catch (...) {
            log::error("main thread task failed");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
