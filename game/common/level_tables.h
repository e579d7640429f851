#pragma once
// The challenge layouts as plain data: where each colour's pucks stand in each layout. The levels
// layer reads them from the layout text; the cross-scene state keeps them for the run.
#include <glm/vec2.hpp>
#include <vector>

namespace quorvel {

// Where the pucks of one colour stand in one layout: (x, z) of the board, in file order.
using LayoutPoints = std::vector<glm::vec2>;
// One LayoutPoints per layout; index k is layout k.
using LayoutTable = std::vector<LayoutPoints>;

struct LayoutTables {
    LayoutTable black;
    LayoutTable white;
};

// The layout tables of the run, in the cross-scene state (crossScene().levelTables()), read and
// written through LevelManager's class-wide operations.
struct LevelTables {
    LayoutTables layouts;
    bool loaded = false;  // the resource was read (whether or not it held layouts)
};

}  // namespace quorvel
