/*
 * Colours the quality bar and puts sprites on the puck preview, skipping null pictures.
 */
#include "game/shop/shop_slots.h"

#include "engine/ui/image.h"

namespace quorvel {

// A count of zero or less fills nothing; one above the bar's length fills it all.
void QualitySlots::setActiveSlots(int count) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) slots[i]->color = static_cast<int>(i) < count ? addedColor : notAddedColor;
}

// Counts by colour, so equal added and unadded colours would count every non-null slot.
int QualitySlots::filledSlots() const {
    int n = 0;
    for (const engine::Image* s : slots)
        if (s && s->color == addedColor) ++n;
    return n;
}

void PuckSlot::setQueen(const std::string& sprite) {
    if (queenImage) queenImage->sprite = sprite;
}

void PuckSlot::setBlacks(const std::string& sprite) {
    for (engine::Image* i : blackImageList)
        if (i) i->sprite = sprite;
}

void PuckSlot::setWhites(const std::string& sprite) {
    for (engine::Image* i : whiteImageList)
        if (i) i->sprite = sprite;
}

}  // namespace quorvel
