#include "game/board/board_surface.h"

#include "engine/core/runtime.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"

namespace quorvel {

void BoardSurface::awake() {
    if (auto* world = engine::Runtime::instance().physics) world->setBoardMaterial(material_->idInCurrentWorld());
}

}  // namespace quorvel
