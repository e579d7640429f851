#pragma once
// Handing a text to the device's share feature.
//
// ClipboardShare (desktop) copies the text to the clipboard while SDL video runs (a window is
// open) and returns kCopiedMessage for the game to show; without video it only logs the text and
// returns kUnavailableMessage. Subject and chooser title matter only where a share sheet exists.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ShareService {
  public:
    static constexpr const char* kCopiedMessage = "Copied to clipboard";
    static constexpr const char* kUnavailableMessage = "Sharing is not available";

    virtual ~ShareService() = default;
    // Returns a short line the game may show the player.
    virtual std::string shareText(std::string_view text, std::string_view subject = {},
                                  std::string_view chooserTitle = {}) = 0;
};

class ClipboardShare : public ShareService {
  public:
    std::string shareText(std::string_view text, std::string_view subject = {},
                          std::string_view chooserTitle = {}) override;
};

// Tests: records every share and answers as if it was copied.
class RecordingShare : public ShareService {
  public:
    struct Shared {
        std::string text, subject, chooserTitle;
    };
    const std::vector<Shared>& shared() const { return shared_; }
    std::string shareText(std::string_view text, std::string_view subject = {},
                          std::string_view chooserTitle = {}) override {
        shared_.push_back({std::string(text), std::string(subject), std::string(chooserTitle)});
        return kCopiedMessage;
    }

  private:
    std::vector<Shared> shared_;
};

}  // namespace engine
