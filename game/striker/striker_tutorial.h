#pragma once
// The striker of the how-to-play demonstration board: it aims and shoots exactly like a match's
// striker (the same pull: striker_pull.h has it frame by frame), but belongs to no match. It never
// pauses and never hands a turn over, and nothing rests it again after its shot: a tutorial
// striker takes one shot per scene. It refuses presses while blocked, after its shot, and when
// computer-controlled.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/striker/striker_pull.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class Rigidbody;
}  // namespace engine

namespace quorvel {

class AimGuide;
class PowerGauge;
class StrikerBaseMover;

class StrikerTutorial : public engine::Component {
  public:
    static constexpr float THRUST_THRESHOLD = StrikerPull::THRUST_THRESHOLD;

    StrikerPull pull;

    engine::Object* visualObject = nullptr;
    engine::Object* powerCircleObject = nullptr;
    engine::Object* glowCircleObject = nullptr;
    engine::Object* strikerBlockedGlowObject = nullptr;
    engine::Camera* mainCameraRef = nullptr;
    PowerGauge* powerGauge = nullptr;
    AimGuide* aimGuide = nullptr;

    bool isMouseDown() const { return pull.held(); }
    float thrust = 0.0f;
    bool strikerThrusted = false;
    bool isControllerAI = false;
    bool isStrikerRested = true;
    bool isStrikerBlocked = false;
    glm::vec3 strikerBasePos{0.0f};
    StrikerBaseMover* strikerBaseMover = nullptr;
    std::vector<engine::ObjectRef> coinList;

    void setThrustedTrue();
    void changePlayerTurn();
    void playStrikerShotSound();
    void playOneShotAudio(engine::AudioClip* clip, float volume);
    void resetCoins();
    void resetCoinsSettled();
    int shotsFired() const { return shotsFired_; }

    void awake() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

  private:
    bool inputRefused() const;
    PullView pullView() const;
    engine::Rigidbody* strikerBody() const;
    engine::Collider* strikerCollider() const;
    engine::AudioSource* audioSource_ = nullptr;
    int shotsFired_ = 0;
};

}  // namespace quorvel
