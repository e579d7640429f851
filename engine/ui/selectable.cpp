/*
 * Decides whether a control reacts, and which tint follows from that.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the control's own object, so a group there counts too; disabled groups are
    // ignored.
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

Color Selectable::currentTint() const {
    // Checked first, so a control disabled while held shows as disabled.
    if (!isInteractable()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

RectTransform* Selectable::rectTransform() const {
    return object().getComponent<RectTransform>();
}

}  // namespace engine
