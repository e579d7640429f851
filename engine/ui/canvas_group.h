#pragma once
// Group opacity and interaction for a whole subtree: `alpha` multiplies the alpha of everything
// drawn under it (nested groups multiply), `interactable` = false makes every control inside
// ignore presses (they fall through to what is below), `blocksRaycasts` = false lets presses pass
// through the whole subtree.
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
