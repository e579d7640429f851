#pragma once
// Opening a web address in the system browser. Only plain http:// and https:// addresses are
// opened; anything else (file:, javascript:, a custom scheme, spaces, control characters, a
// user name in the address) is refused with a log line and nothing is launched.
//
// DesktopBrowser launches `xdg-open ADDRESS` directly (posix_spawnp with an argument array, never
// through a shell) and does not wait for it. Timing: openUrl returns after the spawn
// (about a millisecond); the child is reaped on a background thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// http or https (letter case of the scheme ignored), a host of letters, digits, dots and dashes
// (or a bracketed IPv6 address), an optional port, then only URL characters (RFC 3986 reserved,
// unreserved and %), at most 2048 characters in all.
bool isOpenableUrl(std::string_view url);

class Browser {
  public:
    virtual ~Browser() = default;
    // True when the address passed the check and the launch started.
    bool openUrl(std::string_view url);

  protected:
    virtual bool launch(const std::string& url) = 0;
};

class DesktopBrowser : public Browser {
  public:
    explicit DesktopBrowser(std::string program = "xdg-open") : program_(std::move(program)) {}

  protected:
    bool launch(const std::string& url) override;

  private:
    std::string program_;
};

// Tests: records what would have been opened.
class RecordingBrowser : public Browser {
  public:
    const std::vector<std::string>& opened() const { return opened_; }

  protected:
    bool launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

  private:
    std::vector<std::string> opened_;
};

}  // namespace engine
