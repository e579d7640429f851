#pragma once
// Watches the physical striker: overlaps with pucks while it rests (blocked), falling into a
// pocket during a shot (a foul), its rim sound and a visual spin.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace engine

namespace quorvel {

class StrikerController;
class StrikerMatch;

class StrikerTriggerController : public engine::Component {
  public:
    StrikerController* strikerController = nullptr;
    StrikerMatch* match = nullptr;  // told when the striker falls in; may be null
    engine::Object* pt1Pos = nullptr;
    engine::Object* pt2Pos = nullptr;
    engine::Object* pt3Pos = nullptr;
    engine::Object* pt4Pos = nullptr;

    glm::vec3 originalScale{1.0f};
    float origScaleFactor = 1.2f;
    glm::vec3 originalScaleDown{1.0f};
    glm::vec3 pocketGoto{0.0f};

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    // The glide into the pocket (0.5 s); the striker stays there, shrunk, until its next turn.
    void startPocketGlide();

    engine::Collider* capsuleCollider_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_puck_hits_edge = nullptr;
    engine::AudioClip* sfx_puck_pot = nullptr;
};

}  // namespace quorvel
