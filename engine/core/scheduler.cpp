#include "engine/core/scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::add(Component* owner, CallKey key, double due, double repeat,
                    std::function<void()> call) {
    entries_.push_back({owner, key, due, repeat, std::move(call), nextSerial_++, false});
}

void Scheduler::cancel(const Component* owner, const CallKey& key) {
    for (auto& e : entries_)
        if (e.owner == owner && e.key == key) e.dead = true;
    if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Scheduler::cancelAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.dead = true;
    if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

bool Scheduler::isPending(const Component* owner, const CallKey& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.owner == owner && e.key == key; });
}

bool Scheduler::isPending(const Component* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.owner == owner; });
}

void Scheduler::runDue(double now) {
    // Only calls that were pending when the phase began may run; those added by a call wait for
    // the next frame even when already due. Order: by due time, then by scheduling order.
    const std::uint64_t limit = nextSerial_;
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& e : entries_)
        if (!e.dead && e.serial < limit && e.due <= now) due.emplace_back(e.due, e.serial);
    std::sort(due.begin(), due.end());
    running_ = true;
    for (const auto& entry : due) {
        // A named copy rather than a structured binding: clang before 16 cannot capture a
        // binding in the lambda below.
        const std::uint64_t serial = entry.second;
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [serial](const Entry& e) { return e.serial == serial; });
        if (it == entries_.end() || it->dead) continue;
        std::function<void()> call = it->call;
        if (it->repeat > 0.0) {
            // Rescheduled under a new serial so it cannot run twice in this phase.
            it->due += it->repeat;
            if (it->due <= now) it->due = now + it->repeat;
            it->serial = nextSerial_++;
        } else {
            it->dead = true;
        }
        call();  // may add or cancel entries; `it` is not used after this
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
