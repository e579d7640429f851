#pragma once
// Advertisements behind one interface: banners, full-screen interstitials, rewarded and rewarded
// interstitial ads, with their events.
//
//   adsEvents_ = platform.ads().onEvent([this](engine::AdKind k, engine::AdEvent e) { ... });
//   platform.ads().initialize([this] { platform.ads().load(engine::AdKind::Interstitial); });
//
// Timing: events and the initialize() completion are delivered on the main thread, inside
// Platform::update(), never from inside load()/show(). A full-screen ad that was shown is used
// up (isLoaded() turns false at show()); a banner stays loaded and show()/hide() toggle it.
//
// Implementations: SimulatedAdService (desktop; unavailable unless switched on, then it loads
// after a short delay and shows a placeholder that closes by itself) and ScriptedAdService
// (tests decide every outcome).
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/platform/listener_list.h"

namespace engine {

enum class AdKind { Banner, SquareBanner, Interstitial, Rewarded, RewardedInterstitial };
inline constexpr int kAdKindCount = 5;

enum class AdEvent {
    Loaded,
    FailedToLoad,
    Opened,
    FailedToShow,
    Rewarded,  // the viewer earned the reward; Closed follows
    Closed,
};

std::string_view toString(AdKind kind);
std::string_view toString(AdEvent event);
inline bool isBanner(AdKind kind) {
    return kind == AdKind::Banner || kind == AdKind::SquareBanner;
}

class AdService {
  public:
    virtual ~AdService() = default;

    // Whether an advertising SDK is there at all. When false nothing loads or shows and no
    // event is ever sent; the game decides what an absent ad means.
    virtual bool isAvailable() const = 0;
    // Starts the SDK; `done` runs once it is ready (never when unavailable).
    virtual void initialize(std::function<void()> done) = 0;
    // Starts loading one ad of `kind`; Loaded or FailedToLoad follows. Loading a kind that is
    // loaded or loading does nothing.
    virtual void load(AdKind kind) = 0;
    virtual bool isLoaded(AdKind kind) const = 0;
    // Full-screen kinds: false (and no event) when none is loaded; else Opened follows, then
    // Rewarded (rewarded kinds, watched to the end) and Closed. Banners: shown now if loaded,
    // else as soon as they load.
    virtual bool show(AdKind kind) = 0;
    // Banners only: takes the banner off the screen (it stays loaded).
    virtual void hide(AdKind kind) = 0;
    // A banner on screen, or a full-screen ad between Opened and Closed.
    virtual bool isShowing(AdKind kind) const = 0;
    // The viewer's close button on a full-screen ad that is showing: Closed follows at the next
    // update(), with no Rewarded (a rewarded ad closed this way was not watched to its end).
    // Nothing happens for a banner or an ad that is not showing.
    virtual void close(AdKind /*kind*/) {}
    // Main thread, once per frame, with unscaled frame time (ads run while the game is paused).
    virtual void update(float /*seconds*/) {}

    [[nodiscard]] Subscription onEvent(std::function<void(AdKind, AdEvent)> listener) {
        return listeners_.add(std::move(listener));
    }

  protected:
    void emit(AdKind kind, AdEvent event) { listeners_.notify(kind, event); }

  private:
    ListenerList<AdKind, AdEvent> listeners_;
};

// Desktop. Unavailable unless `simulate`; then every load succeeds after `loadDelay` seconds and
// a full-screen ad stays "on screen" (for the game's placeholder panel) for `showSeconds`.
class SimulatedAdService : public AdService {
  public:
    explicit SimulatedAdService(bool simulate, float loadDelay = 1.0f, float showSeconds = 3.0f);

    bool isAvailable() const override { return simulate_; }
    void initialize(std::function<void()> done) override;
    void load(AdKind kind) override;
    bool isLoaded(AdKind kind) const override;
    bool show(AdKind kind) override;
    void hide(AdKind kind) override;
    bool isShowing(AdKind kind) const override;
    void close(AdKind kind) override;
    void update(float seconds) override;

  private:
    struct Slot {
        bool loading = false;
        bool loaded = false;
        bool showing = false;
        bool wantShown = false;  // a banner asked to show before it loaded
        bool opened = false;     // Opened sent for the current showing
        bool closing = false;    // closed by the viewer: Closed goes out at the next update
        float timer = 0.0f;
    };
    Slot& slot(AdKind k) { return slots_[static_cast<std::size_t>(k)]; }
    const Slot& slot(AdKind k) const { return slots_[static_cast<std::size_t>(k)]; }

    bool simulate_;
    float loadDelay_;
    float showSeconds_;
    std::array<Slot, kAdKindCount> slots_{};
    std::vector<std::function<void()>> initWaiting_;
    float initTimer_ = 0.0f;
    bool initialized_ = false;
};

// Tests. Available unless told otherwise; loads and showings wait for the test to finish them.
// Events from finishLoad/finishShow/failShow are sent at once (the test runs on the main thread);
// the initialize() completion and auto-loads come at the next update().
class ScriptedAdService : public AdService {
  public:
    void setAvailable(bool available) { available_ = available; }
    // Every load() succeeds at the next update().
    void setAutoLoad(bool on) { autoLoad_ = on; }

    void finishLoad(AdKind kind, bool success);
    // Ends the showing of a full-screen ad: Rewarded (when `rewarded`), then Closed.
    void finishShow(AdKind kind, bool rewarded);
    void failShow(AdKind kind);

    int loadRequests(AdKind kind) const { return slot(kind).loadRequests; }
    int showRequests(AdKind kind) const { return slot(kind).showRequests; }
    bool isLoading(AdKind kind) const { return slot(kind).loading; }
    bool initializeRequested() const { return initRequested_; }

    bool isAvailable() const override { return available_; }
    void initialize(std::function<void()> done) override;
    void load(AdKind kind) override;
    bool isLoaded(AdKind kind) const override { return available_ && slot(kind).loaded; }
    bool show(AdKind kind) override;
    void hide(AdKind kind) override;
    bool isShowing(AdKind kind) const override { return slot(kind).showing; }
    void close(AdKind kind) override;
    int closeRequests(AdKind kind) const { return slot(kind).closeRequests; }
    void update(float seconds) override;

  private:
    struct Slot {
        bool loading = false, loaded = false, showing = false, wantShown = false;
        int closeRequests = 0;
        int loadRequests = 0, showRequests = 0;
    };
    Slot& slot(AdKind k) { return slots_[static_cast<std::size_t>(k)]; }
    const Slot& slot(AdKind k) const { return slots_[static_cast<std::size_t>(k)]; }

    bool available_ = true;
    bool autoLoad_ = false;
    bool initRequested_ = false;
    std::array<Slot, kAdKindCount> slots_{};
    std::vector<std::function<void()>> initWaiting_;
    std::vector<std::pair<AdKind, AdEvent>> queued_;  // sent at the next update()
};

}  // namespace engine
