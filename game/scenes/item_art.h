#pragma once
// The shop's items and their pictures: how many tiers of six items each kind has, and the
// resource path of each item's picture. The pictures are made by tools/artgen from its tables of
// looks (one board per board item, a black, a white and a queen picture per puck set, one
// picture per striker) and committed under resources/art/; item 0 of each kind is the look every
// player starts with. The shop's cards and the board's looks both take their catalogues from here.
#include <string>
#include <vector>

namespace quorvel::item_art {

inline constexpr int kItemsPerTier = 6;
inline constexpr int kStrikerTiers = 6;
inline constexpr int kBoardTiers = 2;
inline constexpr int kPuckTiers = 2;
inline constexpr int kStrikers = kStrikerTiers * kItemsPerTier;
inline constexpr int kBoards = kBoardTiers * kItemsPerTier;
inline constexpr int kPuckSets = kPuckTiers * kItemsPerTier;

// "art/boards/board_<index + 1>.svg" and alike.
std::string board(int index);
std::string striker(int index);
std::string blackPuck(int index);
std::string whitePuck(int index);
std::string queen(int index);

// Whole catalogues, one entry per item in the shop's order.
std::vector<std::string> boards();
std::vector<std::string> strikers();
std::vector<std::string> blackPucks();
std::vector<std::string> whitePucks();
std::vector<std::string> queens();
// The backdrop behind each board ("RRGGBB", no '#'), chosen to sit with its wood.
std::vector<std::string> boardBackdrops();

}  // namespace quorvel::item_art
