#pragma once
// Typed listeners with scoped connections: add() returns a Subscription, and the listener goes
// away when the Subscription does, so a listener never outlives the component that added it.
//
//   backKey_ = platform.onBack([this] { hide(); });   // member Subscription backKey_
//
// notify() calls the listeners present when it began, in the order they were added; one removed
// meanwhile is skipped, one added meanwhile is first called by the next notify(). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }
    bool active() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

template <typename... Args>
class ListenerList {
  public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Listener fn) {
        const std::uint64_t id = state_->next++;
        state_->items.emplace_back(id, std::move(fn));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                std::erase_if(s->items, [id](auto& e) { return e.first == id; });
        });
    }

    void notify(Args... args) {
        auto keep = state_;  // a listener may destroy the owner of this list
        auto snapshot = keep->items;
        for (auto& [id, fn] : snapshot) {
            bool present = false;
            for (auto& e : keep->items) present = present || e.first == id;
            if (present && fn) fn(args...);
        }
    }

    std::size_t size() const { return state_->items.size(); }

  private:
    struct State {
        std::vector<std::pair<std::uint64_t, Listener>> items;
        std::uint64_t next = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
