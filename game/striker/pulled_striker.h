#pragma once
// A striker a finger plays: the pictures its pull shows on, the pull itself (striker_pull.h has it
// frame by frame) and a press, pull and release turned into a launched shot. The match's striker
// (StrikerController) and the demonstration board's (StrikerTutorial) are both one; each says when
// it refuses a finger and what it adds to a release that fires.
//
// A release under the threshold fires nothing and brings the slider back; one over it launches
// the striker, takes it off its rest, plays the shot's sound and checks a second later, and then
// every second, whether every puck has stopped (setThrustedTrue).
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

class PulledStriker : public engine::Component {
  public:
    static constexpr float THRUST_THRESHOLD = StrikerPull::THRUST_THRESHOLD;

    // The player's pull, with its tuning (the computer's power follows the same band).
    StrikerPull pull;

    // ---- set in the scene ----
    engine::Object* visualObject = nullptr;
    engine::Object* powerCircleObject = nullptr;
    engine::Object* glowCircleObject = nullptr;
    engine::Object* strikerBlockedGlowObject = nullptr;
    engine::Camera* mainCameraRef = nullptr;
    // The power gauge and the aim guide show the thrust as a share of the full shot (the ring's
    // growth stops at a third of the pull); both show and hide with the ring. May be null.
    PowerGauge* powerGauge = nullptr;
    AimGuide* aimGuide = nullptr;

    // ---- state ----
    // A press on the striker is in progress.
    bool isMouseDown() const { return pull.held(); }
    // Force of the next shot: the pull's while a press is held, the computer's chosen one.
    float thrust = 0.0f;
    bool strikerThrusted = false;
    bool isControllerAI = false;
    bool isStrikerRested = true;
    bool isStrikerBlocked = false;
    glm::vec3 strikerBasePos{0.0f};
    StrikerBaseMover* strikerBaseMover = nullptr;
    std::vector<engine::ObjectRef> coinList;

    // Every puck has stopped since the shot: the striker is spent (checked again each second
    // while any still moves).
    void setThrustedTrue();
    void playStrikerShotSound();
    void playOneShotAudio(engine::AudioClip* clip, float volume);
    // The board's reset control: every puck goes home, and the striker waits 2 s for them.
    void resetCoins();
    void resetCoinsSettled();
    // Shots fired by this striker since the scene started (automation and tests).
    int shotsFired() const { return shotsFired_; }

    engine::Rigidbody* strikerBody() const;
    engine::Collider* strikerCollider() const;

    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

  protected:
    // A finger is refused: blocked, off its rest, or played by the computer.
    virtual bool inputRefused() const;
    // A release just fired the striker (after its launch, its sound and the count).
    virtual void fired() {}
    PullView pullView() const;
    // The pucks of the scene, and the striker's voice: what both strikers take as they wake.
    void wakeShared();

    engine::AudioSource* audioSource_ = nullptr;
    int shotsFired_ = 0;
};

}  // namespace quorvel
