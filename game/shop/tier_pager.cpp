/*
 * Shows one page of a list and hides the others, holding at either end.
 */
#include "game/shop/tier_pager.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace quorvel {

void TierPager::showPage(int page) {
    if (pages.empty()) return;
    const int last = static_cast<int>(pages.size()) - 1;
    // With six pages, next on the last asks for 6 and stays at 5.
    current = page < 0 ? 0 : (page > last ? last : page);
    for (int i = 0; i <= last; ++i) pages[static_cast<std::size_t>(i)]->setActive(i == current);
    if (pageText) pageText->text = std::to_string(current + 1) + " / " + std::to_string(last + 1);
}

}  // namespace quorvel
