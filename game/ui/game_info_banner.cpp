/*
 * Shows one line of text and schedules its own hiding, with isBannerShown turning away requests
 * until then.
 */
#include "game/ui/game_info_banner.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace quorvel {

void GameInfoBanner::showInfoBannerWithText(const std::string& text) {
    showInfoBannerWithText(text, DEFAULT_GAME_INFO_DURATION);
}

void GameInfoBanner::showInfoBannerWithText(const std::string& text, float duration) {
    if (isBannerShown) return;
    if (msgText) msgText->text = text;
    durationTime = std::max(duration, DEFAULT_GAME_INFO_DURATION);
    isBannerShown = true;
    (banner ? banner : &object())->setActive(true);
    // A request for 5 s hides after 4; one for 1 s is raised to 3 and hides after 2.
    invoke(&GameInfoBanner::hideInfoBanner, durationTime - 1.0f);
}

void GameInfoBanner::hideInfoBanner() {
    isBannerShown = false;
    (banner ? banner : &object())->setActive(false);
}

}  // namespace quorvel
