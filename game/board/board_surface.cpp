/*
 * On waking, sets up the material, which must not be null.
 */
#include "game/board/board_surface.h"

#include "engine/physics/physics_material.h"

namespace quorvel {

void BoardSurface::awake() {
    material_->makeBoardSurface();
}

}  // namespace quorvel
