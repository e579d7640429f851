#pragma once
// The pictures of the shop's items, written as SVG from small tables of looks: one board picture
// per board, a black, a white and a queen picture per puck set, one picture per striker. Item 0
// of each kind is the look every player starts with.
//
// The files go to the resource paths the game names (game/scenes/item_art.h):
//   art/boards/board_N.svg, art/pucks/{black,white,queen}_N.svg, art/strikers/striker_N.svg
// with N = item index + 1.
#include <string>
#include <vector>

namespace quorvel::artgen {

struct ArtFile {
    std::string path;  // relative to the resource folder
    std::string text;
};

std::vector<ArtFile> boardPictures();
std::vector<ArtFile> puckPictures();  // per set: black, white, queen
std::vector<ArtFile> strikerPictures();
std::vector<ArtFile> allPictures();

}  // namespace quorvel::artgen
