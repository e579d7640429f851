#pragma once
// A player's striker: turns a press, pull and release into a shot, watches the board until every
// piece is still, and hands the turn back to the match. A computer-controlled striker searches
// the board for its shot instead of waiting for touches.
//
// Press, pull and release, frame by frame (defaults: minDist 0.3, maxDist 1.5, thrust = 9600 × d):
//
//   frame  pointer                     thrust   power circle          on release
//   0      down on the striker         0        hidden, glow shown    -
//   1..n   pull d ≤ 0.3                0        hidden, glow shown    "Not Enough Thrust", ready
//   k      pull 0.3 < d < 1.5          9600·d   scale 4·d + 0.9 (<2.5) shot fires with 9600·d
//   k+1    pull d ≥ 1.5 or back ≤ 0.3  kept     kept                  shot fires with kept thrust
//
// The striker faces away from the pull (toward the press point) while the thrust exceeds 200.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/common/enums.h"
#include "game/striker/ai_shot.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class Rigidbody;
}  // namespace engine

namespace quorvel {

class CoinController;
class GameManager;
class StrikerBaseMover;

class StrikerController : public engine::Component {
public:
    static constexpr float THRUS_THRESTHOLD = 200.0f;

    // ---- tuning ----
    float step = 360.0f;
    float minDist = 0.3f;
    float maxDist = 1.5f;
    float minScale = 0.9f;
    int scaleMultiplyer = 4;
    float maxScaleFactor = 2.5f;
    int thrustMultiplyer = 2400;

    // ---- set in the scene ----
    engine::Object* visualObject = nullptr;
    engine::Object* powerCircleObject = nullptr;
    engine::Object* glowCircleObject = nullptr;
    engine::Object* strikerBlockedGlowObject = nullptr;
    engine::Camera* mainCameraRef = nullptr;
    GameManager* gameManager = nullptr;
    TURN thisPlayer = TURN::PLAYER_1;
    engine::Object* spawnOuterRef = nullptr;

    // ---- state ----
    bool isMouseDown = false;
    glm::vec3 mouseDownPos{0.0f};
    float thrust = 0.0f;
    bool strikerThrusted = false;
    bool isControllerAI = false;
    bool isStrikerRested = true;
    bool isStrikerBlocked = false;
    glm::vec3 strikerBasePos{0.0f};
    glm::quat strikerBaseRot{1, 0, 0, 0};
    glm::vec3 strikerBaseScale{1.0f};
    glm::vec3 strikerControllerPos{0.0f};
    glm::quat strikerControllerRot{1, 0, 0, 0};
    StrikerBaseMover* strikerBaseMover = nullptr;
    std::vector<engine::ObjectRef> coinList;

    // ---- computer opponent ----
    std::vector<CoinController*> validP1List;
    std::vector<CoinController*> validP2List;
    std::vector<AI_Shot> pocketList;
    std::vector<AI_Shot> nonPocketList;
    float sliderPos = -1.35f;
    float aiDist = -1.0f;
    bool isAiFinalPhase = false;

    void setThrustedTrue();
    bool isRested() const;
    void changePlayerTurn();
    void playStrikerShotSound();
    void playOneShotAudio(engine::AudioClip* clip, float volume);
    void resetCoins();
    void resetCoinsSettled();

    void isAIWorking();
    void addToAI_ShotList(glm::vec3 direction, float distance, float slider, bool isPocket,
                          bool isHardShot, glm::vec3 strikerPos);
    void isAIWorkingPhase1();
    void isAIWorkingPhase2();
    void isAIWorkingPhase3();
    void isAIWorkingPhase4();
    // The search casts through the physics library's generic sweeps instead of the exact ones
    // (the benchmark compares the two; the game never sets it).
    static inline bool useGenericCasts = false;
    // Shots fired by this striker since the scene started (automation and tests).
    int shotsFired() const { return shotsFired_; }
    bool hasShotSinceScored() const { return shotsFired_ > shotsScored_; }
    void markShotScored() { shotsScored_ = shotsFired_; }

    engine::Rigidbody* strikerBody() const;
    engine::Collider* strikerCollider() const;

    void awake() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

private:
    bool inputRefused() const;
    glm::vec3 pointerWorld() const;
    void aimAndPower();
    void indicators();
    void restCheck();
    void findCandidates(float scanPos);
    bool overlapsPuckHere() const;
    void fire();
    engine::Object* hitObject(std::uint64_t owner) const;

    engine::AudioSource* audioSource_ = nullptr;
    glm::vec2 lastPointer_{-1.0f};
    float scanPos_ = 0.0f;
    int shotsFired_ = 0;
    int shotsScored_ = 0;
};

}  // namespace quorvel
