/*
 * Starts out with in-process test services, lets desktop() replace them through the setters, and
 * advances them once per frame. Services that finish work later share one queue, which update()
 * drains. Back presses and focus changes skip that queue and reach their listeners inside the
 * call.
 */
#include "engine/platform/platform.h"

#include "engine/core/log.h"
#include "engine/platform/net/scripted_net.h"
#include "engine/platform/net/system_net.h"

namespace engine {

Platform::Platform()
    : ads_(std::make_unique<ScriptedAdService>()),
      analytics_(std::make_unique<RecordingAnalytics>()),
      remoteConfig_(std::make_unique<ScriptedRemoteConfig>()),
      reachability_(std::make_unique<ScriptedReachability>()),
      browser_(std::make_unique<RecordingBrowser>()),
      share_(std::make_unique<RecordingShare>()),
      deviceId_(std::make_unique<FixedDeviceId>()),
      push_(std::make_unique<SimulatedPush>(queue_)),
      net_(std::make_unique<ScriptedNet>(queue_)) {}

Platform::~Platform() {
    // Services first: a remote config worker or a socket's thread may still post to the queue
    // while it finishes.
    net_.reset();
    push_.reset();
    remoteConfig_.reset();
    ads_.reset();
}

std::unique_ptr<Platform> Platform::desktop(const DesktopPlatformConfig& config) {
    // Push is not replaced below, so the constructor's SimulatedPush stays.
    auto p = std::make_unique<Platform>();
    p->setPhone(config.phone);
    p->setAds(std::make_unique<SimulatedAdService>(config.simulateAds));
    p->setAnalytics(
        std::make_unique<FileAnalytics>(config.dataDir / "analytics.jsonl", config.clock));
    p->setRemoteConfig(std::make_unique<FileRemoteConfig>(
        config.remoteConfigFile.empty() ? config.dataDir / "remote_config.json"
                                        : config.remoteConfigFile,
        p->mainThread(), config.remoteConfigDelay));
    p->setReachability(std::make_unique<DesktopReachability>());
    p->setBrowser(std::make_unique<DesktopBrowser>());
    p->setShare(std::make_unique<ClipboardShare>());
    p->setDeviceId(std::make_unique<FileDeviceId>(config.dataDir / "device_id"));
    p->setNet(makeSystemNet(p->mainThread()));
    return p;
}

void Platform::update(float unscaledSeconds) {
    // Cleared before the services run, so a press made during this update lasts until the next
    // one.
    backPressed_ = false;
    ads_->update(unscaledSeconds);
    remoteConfig_->update(unscaledSeconds);
    // Last, so what the services post while advancing above is delivered this frame.
    queue_.drain();
}

void Platform::requestQuit() {
    if (!quitRequested_) log::info("platform: quit requested");
    quitRequested_ = true;
}

void Platform::pressBack() {
    // Set before notifying, so a listener that asks backPressedThisFrame() gets true.
    backPressed_ = true;
    back_.notify();
}

void Platform::setFocused(bool focused) {
    // Only changes are reported. focused_ begins true, so a first setFocused(true) notifies
    // nobody.
    if (focused == focused_) return;
    focused_ = focused;
    focus_.notify(focused);
}

void Platform::vibrate() {
    ++vibrations_;
    log::debug("platform: vibrate");
}

std::optional<std::string> Platform::launchExtra(std::string_view key) const {
    // The map's std::less<> lets find() take the string_view without building a string. An extra
    // with an empty value returns an empty string, not nullopt.
    if (auto it = launchExtras_.find(key); it != launchExtras_.end()) return it->second;
    return std::nullopt;
}

}  // namespace engine
