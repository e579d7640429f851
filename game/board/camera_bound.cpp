/*
 * Sets the main camera's orthographic size, half the height in view, so that the box fits.
 */
#include "game/board/camera_bound.h"

#include "engine/render/camera.h"

namespace quorvel {

void CameraBound::lateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::ivec2 screen = cam->screenSize();
    if (screen.x <= 0 || screen.y <= 0 || targetBounds.size.y <= 0.0f) return;
    const float screenRatio = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const float targetRatio = targetBounds.size.x / targetBounds.size.y;
    if (screenRatio >= targetRatio) {
        cam->orthographicSize = targetBounds.size.y / 2.0f;
    } else {
        // A 6 by 6 box at screen ratio 0.5 gives 3 * (1 / 0.5) = 6: 12 high, 6 wide.
        cam->orthographicSize = targetBounds.size.y / 2.0f * (targetRatio / screenRatio);
    }
}

}  // namespace quorvel
