/*
 * Opens web addresses, shares a message, and runs a promotion popup and a scrolling ticker.
 * Addresses go through one helper that returns false when there is no platform or its browser does
 * not open them, and the privacy button uses that answer to fall back to a message popup. Sharing
 * raises a flag that a routine lowers once the app has focus. The ticker's start() records its
 * height and takes a first measurement; update() measures again, places the line and then advances
 * the scroll.
 */
#include "game/links/links.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/links/short_toast.h"
#include "game/player/cross_scene.h"
#include "game/ui/popup_manager.h"

namespace quorvel {
namespace {
engine::Platform* platform() {
    return engine::Runtime::instance().platform;
}
bool open(const std::string& url) {
    auto* p = platform();
    return p && p->browser().openUrl(url);
}
}  // namespace

std::string links::shareMessage() {
    return std::string(
               "I challenge you to beat my high score in Quorvel.Get the game from the link "
               "below. \nCheers\n\n") +
           kStorePage;
}

void ShareDialogAndroid::ShareText() {
    if (isProcessing) return;
    isProcessing = true;
    if (auto* p = platform()) {
        const std::string said = p->share().shareText(links::shareMessage(), links::kShareSubject,
                                                      links::kShareChooserTitle);
        if (toast) toast->show(said == engine::ShareService::kCopiedMessage ? kCopiedToast : said);
    }
    // Started even when there is no platform, because waitForFocus is what clears isProcessing;
    // without it the button would stay blocked.
    startRoutine(waitForFocus());
}

engine::Routine ShareDialogAndroid::waitForFocus() {
    // At least one frame: a second press in the same frame finds the share still in progress.
    do {
        co_await engine::nextFrame();
    } while (!isFocus);
    isProcessing = false;
}

void OpenUrl::openUrl() {
    open(url.empty() ? links::DEFAULT_URL : url);
}

void Btn_PrivacyAction::openPrivacyPolicy() {
    // The browser is tried first; the popup is reached only when that fails and a manager is set.
    if (open(links::kPrivacyUrl) || !popupManager) return;
    popupManager->showMessagePopup("Privacy Policy", "No web browser could be opened",
                                   std::string("Read it at ") + links::kPrivacyUrl, "OK");
}

void Ad_Popup::Show() {
    if (!popup) return;
    popup->setActive(true);
    crossScene().popups().opened(*popup, [this] { Hide(); });
}

void Ad_Popup::Hide() {
    if (!popup) return;
    popup->setActive(false);
    crossScene().popups().closed(*popup);
}

void Ad_Popup::Click_Install() {
    Hide();
    open(url);
}

void MarqueController::linkButtonAction() {
    MatchClock& clock = crossScene().matchClock();
    if (clock.isHeldBy(TimeHold::MenuTicker))
        clock.release(TimeHold::MenuTicker);
    else
        clock.hold(TimeHold::MenuTicker);
}

void MarqueController::start() {
    if (!text) return;
    if (auto* rect = text->object().getComponent<engine::RectTransform>())
        startY_ = rect->anchoredPosition.y;
    if (cloneText)
        if (auto* t = cloneText->getComponent<engine::Text>()) t->text = text->text;
    measure();
}

void MarqueController::measure() {
    const float scale = engine::Canvas::frame().scale;
    // A measurement is kept only when the drawn width is above zero. Until then measuredAt_ and
    // measuredText_ stay unchanged, so the next frame tries again and the earlier textWidth
    // remains in use.
    if (scale > 0.0f && (scale != measuredAt_ || text->text != measuredText_)) {
        // At the pixel size the text draws itself with: the copy then starts where the line's
        // last glyph (its trailing spaces included) ends.
        if (const float w = text->drawnWidth(); w > 0.0f) {
            measuredAt_ = scale;
            measuredText_ = text->text;
            textWidth = w;
        }
    }
    if (cloneText)
        if (auto* clone = cloneText->getComponent<engine::RectTransform>())
            clone->anchoredPosition = {textWidth, 0.0f};
}

void MarqueController::update() {
    if (!text) return;
    measure();
    // fmod by a zero width would give NaN. The scroll does not advance either until there is a
    // width.
    if (textWidth <= 0.0f) return;
    // The remainder brings the line back by one width each time it has moved that far: at scroll
    // 250 and width 100, x is -50.
    if (auto* rect = text->object().getComponent<engine::RectTransform>())
        rect->anchoredPosition = {-std::fmod(scrollPosition_, textWidth), startY_};
    scrollPosition_ += scrollSpeed * 20.0f * engine::Runtime::instance().time().deltaTime;
}

}  // namespace quorvel
