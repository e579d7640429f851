#pragma once
// Interface tweens: fades and slides built on engine/tween. Each is tied to the element's object,
// so it stops silently when the object is destroyed.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Group opacity from its current value to `to`.
inline Tween fadeTo(CanvasGroup& group, float to, float duration) {
    return tweenFloat(
        group.object().ref(), [&group] { return group.alpha; },
        [&group](float a) { group.alpha = a; }, to, duration);
}

// A picture's or text's alpha from its current value to `to`.
inline Tween fadeTo(Graphic& graphic, float to, float duration) {
    return tweenFloat(
        graphic.object().ref(), [&graphic] { return graphic.color.a; },
        [&graphic](float a) { graphic.color.a = a; }, to, duration);
}

// The element's screen position (window pixels, see RectTransform::position) to `to`.
inline Tween slideTo(RectTransform& rect, glm::vec2 to, float duration) {
    return tweenVector(
        rect.object().ref(), [&rect] { return glm::vec3(rect.position(), 0.0f); },
        [&rect](glm::vec3 p) {
            rect.setPosition({p.x, p.y});
        },
        glm::vec3(to, 0.0f), duration);
}

}  // namespace engine
