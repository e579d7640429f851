#pragma once
// A puck: its sounds, falling into a pocket, the glide into the pocket and the flight to a tray,
// and the trip back home after a foul or an undo.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/common/pieces.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
class Collider;
}  // namespace engine

namespace quorvel {

class PuckMatch;

class CoinController : public engine::Component {
  public:
    static constexpr int COIN_BLACK = pieces::kBlack;
    static constexpr int COIN_WHITE = pieces::kWhite;
    static constexpr int COIN_QUEEN = pieces::kQueen;

    // ---- set in the scene ----
    int coinIndex = 0;
    int coinType = COIN_BLACK;
    engine::Object* pt1Pos = nullptr;
    engine::Object* pt2Pos = nullptr;
    engine::Object* pt3Pos = nullptr;
    engine::Object* pt4Pos = nullptr;
    // Tray targets (interface elements) and the challenge target counter.
    engine::ObjectRef p1_GotoB, p1_GotoW, p2_GotoB, p2_GotoW, challenge_Goto;

    // ---- state ----
    glm::vec3 coinPos{0.0f};
    glm::vec3 coinScale{1.0f};
    float scaleDownFactor = 1.2f;
    glm::vec3 coinScaleDown{1.0f};
    bool isCoinActive = true;
    bool isResettingCoin = false;
    bool isUndoing = false;
    bool isChallengeCoin = false;
    glm::vec3 challengeCoinPos{0.0f};
    glm::vec3 undoLastPos{0.0f};
    glm::vec3 pocketGoto{0.0f};
    glm::vec3 gotoPos{0.0f};
    PuckMatch* match = nullptr;  // the match this puck plays in (set by the scene)

    void disappearCoin();
    void resetCoinToPos();
    void undoCoinToPos(glm::vec3 position);
    void moveToPlayer();

    engine::Rigidbody* body() const { return body_; }
    float sqrSpeed() const;

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    engine::Routine MoveToSpotWait();
    engine::Routine MoveToSpot();
    void setTrigger(bool trigger);
    // Ends every glide, flight and tween on the puck and gives it back its full size.
    void stopMotions();

    engine::Rigidbody* body_ = nullptr;
    engine::Collider* collider_ = nullptr;
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClip* sfx_puck_hits_edge = nullptr;
    engine::AudioClip* sfx_puck_hits_puck = nullptr;
    engine::AudioClip* sfx_puck_pot = nullptr;
    engine::AudioClip* sfx_striker_hits_puck = nullptr;
};

// Whether any of `coins` still slides after a release (a striker waits for them before it
// counts as fired).
bool anyCoinMoving(const std::vector<engine::ObjectRef>& coins);

}  // namespace quorvel
