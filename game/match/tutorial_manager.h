#pragma once
// The board's how-to-play pages, opened from the pause popup: one page at a time, "Next" turns
// the page and the last page's button ("Got it") closes them. The match keeps running behind
// them (the pause popup that opened them has already restarted time), under a scrim that takes
// every touch.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class TutorialManager : public engine::Component {
  public:
    engine::Object* view = nullptr;          // the popup: a scrim with its card "Bg"
    std::vector<engine::Object*> pages;      // shown one at a time
    engine::Text* nextButtonText = nullptr;  // "Next", then "Got it" on the last page

    void showHowToPlay();
    // The page button: the next page, or closes after the last.
    void nextPage();
    void hideHowToPlay();
    bool isShown() const { return shown_; }
    int pageShown() const { return page_; }

  private:
    void showPage(int page);

    bool shown_ = false;
    int page_ = 0;
};

}  // namespace quorvel
