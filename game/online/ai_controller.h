#pragma once
// One probe striker of the online opponent's search: a striker-sized trigger on the baseline that
// notes whether a puck lies on it. A blocked probe is left out of the sweep.
#include "engine/core/component.h"

namespace quorvel {

class Ai_Controller : public engine::Component {
  public:
    bool isBlocked = false;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionExit(const engine::Collision& c) override;
};

}  // namespace quorvel
