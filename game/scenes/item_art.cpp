/*
 * Turns an item's index into the path of its picture, and builds each whole catalogue by running
 * that same path function over the indices from 0 up. A single picture and its catalogue entry
 * therefore cannot disagree.
 */
#include "game/scenes/item_art.h"

namespace quorvel::item_art {
namespace {

// Indices start at 0 but the files are numbered from 1: board index 0 gives
// "art/boards/board_1.svg".
std::string numbered(const char* stem, int index) {
    return std::string(stem) + std::to_string(index + 1) + ".svg";
}

std::vector<std::string> all(int count, std::string (*picture)(int)) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(picture(i));
    return out;
}

}  // namespace

std::string board(int index) {
    return numbered("art/boards/board_", index);
}
std::string striker(int index) {
    return numbered("art/strikers/striker_", index);
}
std::string blackPuck(int index) {
    return numbered("art/pucks/black_", index);
}
std::string whitePuck(int index) {
    return numbered("art/pucks/white_", index);
}
std::string queen(int index) {
    return numbered("art/pucks/queen_", index);
}

std::vector<std::string> boards() {
    return all(kBoards, &board);
}
std::vector<std::string> strikers() {
    return all(kStrikers, &striker);
}
std::vector<std::string> blackPucks() {
    return all(kPuckSets, &blackPuck);
}
std::vector<std::string> whitePucks() {
    return all(kPuckSets, &whitePuck);
}
std::vector<std::string> queens() {
    return all(kPuckSets, &queen);
}

// Twelve colours for the twelve boards (2 tiers of 6). A board added to the catalogue needs its
// colour at the same position here.
std::vector<std::string> boardBackdrops() {
    // Board by board, as tools/artgen/board_art.cpp lists them: the first is the default teal.
    return {"0F3B3A", "3B1F0F", "12304F", "1D3557", "3A1020", "1E2A33",
            "2A0F14", "14352A", "0B2238", "0E2A22", "3B0A0E", "1A1408"};
}

}  // namespace quorvel::item_art
