/*
 * Projects the board's centre and one edge point to the screen on each late update, then places
 * the element beyond that edge along the line between them.
 */
#include "game/scenes/board_edge_anchor.h"

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

void BoardEdgeAnchor::lateUpdate() {
    engine::Camera* cam = camera ? camera : engine::Camera::main();
    auto* rect = object().getComponent<engine::RectTransform>();
    if (!cam || !rect) return;
    const glm::vec2 centre = cam->worldToScreen({0.0f, 0.0f, 0.0f});
    const glm::vec2 edge = cam->worldToScreen({0.0f, 0.0f, edgeZ});
    const glm::vec2 out = edge - centre;
    const float len = glm::length(out);
    // With edgeZ at 0 both points coincide, and dividing by the zero length would give no usable
    // direction.
    if (len <= 0.0f) return;
    // Outward from the board's centre, whichever way the view is turned.
    rect->setPosition(edge + out / len * gap * engine::Canvas::frame().scale);
}

}  // namespace quorvel
