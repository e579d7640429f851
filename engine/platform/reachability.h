#pragma once
// Whether the device can reach a network, and how.
//
// DesktopReachability: any interface that is up, is not a loopback and has an address counts as
// a local network; otherwise none. Desktops never report Carrier. The interface list is read at
// most once a second (a frame may ask every frame).
//
// setOverride() pins the answer for the automation driver's network command, --network and
// tests; clearing it goes back to asking the device.
#include <chrono>
#include <optional>
#include <string_view>

struct ifaddrs;

namespace engine {

enum class NetworkKind {
    None,     // offline
    Carrier,  // the mobile carrier's data network
    Local,    // Wi-Fi or wired
};

std::string_view toString(NetworkKind kind);
// "none"/"offline", "carrier", "local"/"wifi" (any letter case).
std::optional<NetworkKind> parseNetworkKind(std::string_view text);

class Reachability {
  public:
    virtual ~Reachability() = default;
    NetworkKind current() { return override_ ? *override_ : probe(); }
    void setOverride(std::optional<NetworkKind> kind) { override_ = kind; }
    std::optional<NetworkKind> overrideKind() const { return override_; }

  protected:
    virtual NetworkKind probe() = 0;

  private:
    std::optional<NetworkKind> override_;
};

class DesktopReachability : public Reachability {
  public:
    // The answer for an interface list as getifaddrs() gives it.
    static NetworkKind fromInterfaces(const ifaddrs* list);

  protected:
    NetworkKind probe() override;

  private:
    std::optional<NetworkKind> cached_;
    std::chrono::steady_clock::time_point checkedAt_{};
};

// Tests: reports what the test sets (Local to begin with).
class ScriptedReachability : public Reachability {
  public:
    void set(NetworkKind kind) { kind_ = kind; }

  protected:
    NetworkKind probe() override { return kind_; }

  private:
    NetworkKind kind_ = NetworkKind::Local;
};

}  // namespace engine
