/*
 * Finds the resting point of a pocket by its volume's name and glides a potted piece there over
 * several frames, resuming once per frame.
 */
#include "game/common/pocket_glide.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace quorvel {

glm::vec3 pocketPointFor(std::string_view volume, engine::Object* pt1, engine::Object* pt2,
                         engine::Object* pt3, engine::Object* pt4, glm::vec3 current) {
    engine::Object* point = volume == "PT1"   ? pt1
                            : volume == "PT2" ? pt2
                            : volume == "PT3" ? pt3
                            : volume == "PT4" ? pt4
                                              : nullptr;
    return point ? point->transform().position() : current;
}

engine::Routine pocketGlide(engine::Transform& piece, glm::vec3 target, glm::vec3 fullScale,
                            glm::vec3 pocketScale, float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine::Runtime::instance().time().deltaTime;
        const float t = std::min(1.0f, elapsed / duration);
        const glm::vec3 p = piece.position();
        // The share applies to what is left of the way, so the move compounds: four equal frames
        // (t 0.25, 0.5, 0.75, 1) leave 75%, 37.5%, 9.4% and 0%. The scale runs linearly between
        // its fixed ends.
        piece.setPosition(p + (target - p) * t);
        piece.setLocalScale(fullScale + (pocketScale - fullScale) * t);
        co_await engine::nextFrame();
    }
    // Set outright, since rounding may miss the target slightly and a zero duration skips the
    // loop.
    piece.setPosition(target);
}

}  // namespace quorvel
