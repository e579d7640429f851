#pragma once
// The small link components behind menu buttons: sharing a challenge message, opening web pages
// (a button's own page, the privacy policy), the promotion popup of another app, and a scrolling
// ticker. Addresses go through the platform's browser, which opens only http and https ones.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class PopupManager;
class ShortToast;

namespace links {
// Settings of the build.
inline constexpr const char* kStorePage = "https://quorvel.example/store";
inline constexpr const char* kPrivacyUrl = "https://quorvel.example/privacy";
inline constexpr const char* kPromotedAppPage = "https://quorvel.example/more-games";
inline constexpr const char* DEFAULT_URL = "";

inline constexpr const char* kShareSubject = "I challenge you to beat my high score in Quorvel";
inline constexpr const char* kShareChooserTitle = "Share your high score";
// The message, with the store page appended directly after it.
std::string shareMessage();
}  // namespace links

// The share button: hands the challenge message to the platform's share service (on the
// desktop it goes to the clipboard) and shows a short toast with what happened. One share at a
// time: a second press while a share is in progress does nothing; the share ends once the app
// has focus again (the share sheet may have taken it).
class ShareDialogAndroid : public engine::Component {
  public:
    static constexpr const char* kCopiedToast = "Copied";

    bool isFocus = true;
    bool isProcessing = false;
    ShortToast* toast = nullptr;

    void ShareText();
    void onApplicationFocus(bool focused) override { isFocus = focused; }

  private:
    engine::Routine waitForFocus();
};

// A button that opens its own address (the empty address when none is set: nothing opens).
class OpenUrl : public engine::Component {
  public:
    std::string url;
    void openUrl();
};

// The privacy policy button. Where no browser can be started the address is shown instead, in
// the message popup, so the player can still find the page.
class Btn_PrivacyAction : public engine::Component {
  public:
    PopupManager* popupManager = nullptr;
    void openPrivacyPolicy();
};

// The promotion popup of another app.
class Ad_Popup : public engine::Component {
  public:
    std::string url = links::kPromotedAppPage;
    engine::Object* popup = nullptr;  // the view shown and hidden

    void Show();
    void Hide();
    void Click_Close() { Hide(); }
    void Click_Install();
};

// A line of text that scrolls left forever: a copy follows it one text width behind, so the pair
// wraps without a gap and the line's own spacing. `textWidth` is the width of one copy in
// reference pixels: the line's width as it is drawn, measured again when the screen's scale
// changes (glyphs do not scale exactly with it); the value set in the scene stands where nothing
// draws.
class MarqueController : public engine::Component {
  public:
    engine::Text* text = nullptr;
    engine::Object* cloneText = nullptr;
    float scrollSpeed = 10.0f;
    float textWidth = 0.0f;

    // Stops or restarts the game's time (scale 0 or 1).
    void linkButtonAction();
    void start() override;
    void update() override;
    float scrollPosition() const { return scrollPosition_; }

  private:
    void measure();
    float scrollPosition_ = 0.0f;
    float startY_ = 0.0f;
    float measuredAt_ = 0.0f;  // the canvas scale textWidth was measured at
    std::string measuredText_;
};

}  // namespace quorvel
