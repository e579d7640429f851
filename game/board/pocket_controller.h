#pragma once
// A pocket: plays its particle effect when the queen falls in.
#include "engine/core/component.h"

namespace engine {
class ParticleBurst;
}

namespace quorvel {

class PocketController : public engine::Component {
  public:
    engine::ParticleBurst* particle = nullptr;
    engine::Object* pocketCloseObject = nullptr;
    engine::Object* pocketTargetGlowObject = nullptr;
    int pocketNumber = 0;

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace quorvel
