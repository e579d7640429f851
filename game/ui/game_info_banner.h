#pragma once
// A banner with one line of information that hides itself after a while. A request made while a
// banner is on screen is dropped. A banner asked for d seconds (at least 3) stays d − 1 s.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class GameInfoBanner : public engine::Component {
  public:
    static constexpr float DEFAULT_GAME_INFO_DURATION = 3.0f;

    engine::Text* msgText = nullptr;
    engine::Object* banner = nullptr;  // what is shown and hidden (this object when null)
    float durationTime = DEFAULT_GAME_INFO_DURATION;
    bool isBannerShown = false;

    void showInfoBannerWithText(const std::string& text);
    void showInfoBannerWithText(const std::string& text, float duration);
    void hideInfoBanner();
};

}  // namespace quorvel
