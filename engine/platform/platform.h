#pragma once
// The device around the game: platform kind, app focus, the back key, quitting, vibration,
// launch extras, and the services (ads, analytics, remote config, reachability, browser, share,
// device id, push, the network of online play). Reached through Runtime::platform.
//
//   auto platform = engine::Platform::desktop({.dataDir = dataDir, .clock = &runtime.clock()});
//   runtime.platform = platform.get();
//   ...each frame, before input:  platform->update(runtime.time().unscaledDeltaTime);
//
// A default-built Platform uses the scripted test implementations of every service: it touches
// no file, launches nothing and shows no ad until a test says so (see test_platform.h).
//
// Timing: update() first clears the back key's press of the previous frame, then advances the
// services (ad simulation, remote config delay) and drains the main-thread queue, so every
// service completion and ad event is delivered there, on the main thread. pressBack() notifies
// the listeners at once and makes backPressedThisFrame() true until the next update().
//
// Main thread only, except mainThread().post().
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/ad_service.h"
#include "engine/platform/analytics_service.h"
#include "engine/platform/browser.h"
#include "engine/platform/device_id.h"
#include "engine/platform/listener_list.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/net/net_service.h"
#include "engine/platform/push_service.h"
#include "engine/platform/reachability.h"
#include "engine/platform/remote_config_service.h"
#include "engine/platform/share_service.h"

namespace engine {

class WallClock;

struct DesktopPlatformConfig {
    std::filesystem::path dataDir{};           // analytics.jsonl and device_id go here
    std::filesystem::path remoteConfigFile{};  // empty: <dataDir>/remote_config.json
    float remoteConfigDelay = 1.0f;            // seconds of frame time before values arrive
    bool phone = false;                        // --platform android
    bool simulateAds = false;                  // show placeholder ads (normally on with phone)
    const WallClock* clock = nullptr;          // analytics timestamps; must outlive the Platform
};

class Platform {
  public:
    // Scripted test services everywhere.
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static std::unique_ptr<Platform> desktop(const DesktopPlatformConfig& config);

    // ---- kind ----
    bool isPhone() const { return phone_; }
    void setPhone(bool phone) { phone_ = phone; }
    // The result of the services' dependency check (a phone may lack them).
    bool servicesAvailable() const { return servicesAvailable_; }
    void setServicesAvailable(bool available) { servicesAvailable_ = available; }

    // ---- frame ----
    void update(float unscaledSeconds);
    MainThreadQueue& mainThread() { return queue_; }

    // ---- app ----
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    void pressBack();
    bool backPressedThisFrame() const { return backPressed_; }
    [[nodiscard]] Subscription onBack(std::function<void()> listener) {
        return back_.add(std::move(listener));
    }
    // The app calls this when the window gains or loses focus (the runtime's broadcast is
    // separate).
    void setFocused(bool focused);
    bool isFocused() const { return focused_; }
    [[nodiscard]] Subscription onFocus(std::function<void(bool)> listener) {
        return focus_.add(std::move(listener));
    }
    // Desktop: a debug log line.
    void vibrate();
    int vibrations() const { return vibrations_; }
    // Extras the app was launched with (a tapped notification's "url").
    void setLaunchExtras(const std::map<std::string, std::string>& extras) {
        launchExtras_ = {extras.begin(), extras.end()};
    }
    std::optional<std::string> launchExtra(std::string_view key) const;

    // ---- services ----
    AdService& ads() { return *ads_; }
    AnalyticsService& analytics() { return *analytics_; }
    RemoteConfigService& remoteConfig() { return *remoteConfig_; }
    Reachability& reachability() { return *reachability_; }
    Browser& browser() { return *browser_; }
    ShareService& share() { return *share_; }
    const std::string& deviceId() const { return deviceId_->deviceId(); }
    PushService& push() { return *push_; }
    // Its answers and socket events arrive through mainThread(), in update().
    NetService& net() { return *net_; }

    void setAds(std::unique_ptr<AdService> s) { ads_ = std::move(s); }
    void setAnalytics(std::unique_ptr<AnalyticsService> s) { analytics_ = std::move(s); }
    void setRemoteConfig(std::unique_ptr<RemoteConfigService> s) { remoteConfig_ = std::move(s); }
    void setReachability(std::unique_ptr<Reachability> s) { reachability_ = std::move(s); }
    void setBrowser(std::unique_ptr<Browser> s) { browser_ = std::move(s); }
    void setShare(std::unique_ptr<ShareService> s) { share_ = std::move(s); }
    void setDeviceId(std::unique_ptr<DeviceIdService> s) { deviceId_ = std::move(s); }
    void setPush(std::unique_ptr<PushService> s) { push_ = std::move(s); }
    void setNet(std::unique_ptr<NetService> s) { net_ = std::move(s); }

  private:
    // First, so the services that post to it go before it.
    MainThreadQueue queue_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<RemoteConfigService> remoteConfig_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<Browser> browser_;
    std::unique_ptr<ShareService> share_;
    std::unique_ptr<DeviceIdService> deviceId_;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<NetService> net_;

    ListenerList<> back_;
    ListenerList<bool> focus_;
    std::map<std::string, std::string, std::less<>> launchExtras_;
    bool phone_ = false;
    bool servicesAvailable_ = true;
    bool quitRequested_ = false;
    bool backPressed_ = false;
    bool focused_ = true;
    int vibrations_ = 0;
};

}  // namespace engine
