/*
 * Joins the three picture lists in a fixed order: boards, then pucks, then strikers.
 */
#include "tools/artgen/item_art.h"

namespace quorvel::artgen {

std::vector<ArtFile> allPictures() {
    std::vector<ArtFile> all = boardPictures();
    for (auto* more : {&puckPictures, &strikerPictures})
        for (ArtFile& f : (*more)()) all.push_back(std::move(f));
    return all;
}

}  // namespace quorvel::artgen
