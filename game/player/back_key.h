#pragma once
// The back key, one answer per press, in every scene (home, board, result, the how-to-play demo
// board): the top popup closes, or else the screen does what leaving it means.
//
//   a full-screen ad up        → nothing (the ad has the screen; a revive ad still pays)
//   a popup open               → the newest one closes, as its own close button does
//   otherwise                  → the screen's answer: the board opens its pause popup, the demo
//                                board goes home, a menu screen steps back home, the home screen
//                                asks before quitting
//
// Popups say when they open and close (`PopupStack`); a popup hidden some other way (its object
// deactivated, destroyed) drops out of the stack by itself. A screen's answer is set by the
// component that owns the screen as it wakes and taken back as it goes; the newest one alive
// answers, and the menu hub's answer stands under them all.
//
//   crossScene().popups().opened(*view, [this] { hideX(); });   // in showX()
//   crossScene().popups().closed(*view);                        // in hideX()
//   crossScene().backKey().setScreenAnswer(this, [this] { showGamePaused(); });
//
// The press itself is read once a frame by the menu hub's BackKeyWatch, which also drops a press
// made in the very frame a scene takes over: it was meant for the scene before it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace quorvel {

class PopupStack {
  public:
    using Answer = std::function<void()>;

    // `view` came on screen; the back key closes it with `onBack` while it is the newest open.
    // Opening it again moves it to the top.
    void opened(engine::Object& view, Answer onBack);
    void closed(const engine::Object& view);
    bool isOpen(const engine::Object& view) const;
    // The newest popup still on screen, or null.
    engine::Object* top() const;
    // The names of the open popups, oldest first (for the driver and for logs).
    std::vector<std::string> names() const;
    // Closes the top popup through its answer; false when none is open.
    bool closeTop();
    void clear() { entries_.clear(); }

  private:
    void prune() const;

    struct Entry {
        engine::ObjectRef view;
        Answer onBack;
    };
    mutable std::vector<Entry> entries_;
};

class BackKeyRouter {
  public:
    PopupStack& popups() { return popups_; }
    // The screen `owner` holds answers the back key when no popup is open; the newest owner
    // still set answers. `clearScreenAnswer` in the owner's onDestroy.
    void setScreenAnswer(const void* owner, PopupStack::Answer answer);
    void clearScreenAnswer(const void* owner);
    // The menu hub's answer, under every screen's.
    void setDefaultAnswer(PopupStack::Answer answer) { defaultAnswer_ = std::move(answer); }
    // One press, as the table above.
    void press();
    void reset();

  private:
    PopupStack popups_;
    std::vector<std::pair<const void*, PopupStack::Answer>> screens_;
    PopupStack::Answer defaultAnswer_;
};

// Reads the back key once a frame and hands each press to the router. Lives on the menu hub.
class BackKeyWatch : public engine::Component {
  public:
    void update() override;

  private:
    const engine::Scene* lastScene_ = nullptr;
};

}  // namespace quorvel
