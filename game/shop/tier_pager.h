#pragma once
// One tier card of a shop tab at a time, with a previous and a next button and a "2 / 6" line.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace quorvel {

class TierPager : public engine::Component {
  public:
    std::vector<engine::Object*> pages;
    engine::Text* pageText = nullptr;
    int current = 0;

    void showPage(int page);
    void next() { showPage(current + 1); }
    void previous() { showPage(current - 1); }
    void start() override { showPage(current); }
};

}  // namespace quorvel
