#pragma once
// Delayed calls, keyed by the member function they call.
//
// Timing:
// - A call made with invoke(fn, d) during frame N runs in the delayed-calls phase of the first
//   frame whose scaled game time is at least now + d, and never in frame N itself (items added
//   while the phase runs start next frame).
// - invokeRepeating(fn, d, r) runs first at now + d, then every r seconds of game time.
// - cancel(component, key) removes every pending call of that function on that component only.
// - A time scale of 0 freezes every pending call.
// - Calls on a deactivated object stay pending and still run when due; calls on a destroyed
//   component are dropped with it.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Identifies a member function: its class and the bytes of its pointer.
struct CallKey {
    std::type_index type = typeid(void);
    std::array<unsigned char, 16> bytes{};
    bool operator==(const CallKey& o) const { return type == o.type && bytes == o.bytes; }

    template <typename T>
    static CallKey of(void (T::*fn)()) {
        static_assert(sizeof(fn) <= 16, "member pointer too large");
        CallKey k;
        k.type = typeid(T);
        std::memcpy(k.bytes.data(), &fn, sizeof(fn));
        return k;
    }
};

class Scheduler {
  public:
    void add(Component* owner, CallKey key, double due, double repeat, std::function<void()> call);
    void cancel(const Component* owner, const CallKey& key);
    void cancelAll(const Component* owner);
    bool isPending(const Component* owner, const CallKey& key) const;
    bool isPending(const Component* owner) const;
    // Runs every call due at `now` among those pending when the phase began.
    void runDue(double now);
    std::size_t pendingCount() const { return entries_.size(); }
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        Component* owner;
        CallKey key;
        double due;
        double repeat;  // 0: once
        std::function<void()> call;
        std::uint64_t serial;
        bool dead = false;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
    bool running_ = false;
};

}  // namespace engine
