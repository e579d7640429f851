#pragma once
// Typed listener lists for interface events (a button's click, a slider's value change).
//
// A listener registered with an owner object lives as long as that object: once the owner is
// destroyed the listener is skipped and dropped, so a screen that goes away never gets called
// back. Listeners run in the order they were added; listeners added while the event runs are
// first called the next time.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {

template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Called for as long as `owner` exists.
    std::uint64_t addListener(const Object& owner, Listener fn) {
        return add(ObjectRef(&owner), true, std::move(fn));
    }
    // Called for as long as this event exists.
    std::uint64_t addListener(Listener fn) { return add(ObjectRef(), false, std::move(fn)); }
    void removeListener(std::uint64_t id) {
        std::erase_if(list_, [&](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { list_.clear(); }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& e : list_) n += (!e.scoped || e.owner) ? 1 : 0;
        return n;
    }

    void invoke(Args... args) {
        std::erase_if(list_, [](const Entry& e) { return e.scoped && !e.owner; });
        const std::vector<Entry> now = list_;
        for (const Entry& e : now)
            if (!e.scoped || e.owner) e.fn(args...);
    }

  private:
    struct Entry {
        std::uint64_t id;
        ObjectRef owner;
        bool scoped;
        Listener fn;
    };
    std::uint64_t add(ObjectRef owner, bool scoped, Listener fn) {
        list_.push_back({++next_, owner, scoped, std::move(fn)});
        return next_;
    }
    std::vector<Entry> list_;
    std::uint64_t next_ = 0;
};

}  // namespace engine
