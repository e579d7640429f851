#pragma once
// A player's striker: turns a press, pull and release into a shot, watches the board until every
// piece is still, and hands the turn back to the match. A computer-controlled striker searches
// the board for its shot instead of waiting for touches (computer_search.cpp).
//
// Only the striker whose player holds the turn takes presses; the match gives the turn with the
// striker's settle and takes it back when the shot is over, when the turn clock runs out, and at
// the end of the match. The striker without the turn is put away: hidden, out of the physics,
// untouchable.
//
// A player's press, pull and release are the pull's (striker_pull.h has them frame by frame); a
// release that fires stops the shooter's clock and tells the match the shot has started.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/common/enums.h"
#include "game/striker/ai_shot.h"
#include "game/striker/futile_shots.h"
#include "game/striker/pulled_striker.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class Rigidbody;
}  // namespace engine

namespace quorvel {

// The computer's search for its shot, one phase at a time; StrikerController::enterSearchPhase is
// the one place that moves it on:
//   Idle     -> Thinking  the match gives the computer the turn: the pucks to aim at are listed
//   Thinking -> Aiming    1 s later every baseline position is tried and the best shot chosen;
//                         the striker turns to it and its power circle grows
//   Aiming   -> Idle      2 s later it fires
// Taking the turn away drops the search from any phase.
enum class SearchPhase { Idle, Thinking, Aiming };
const char* toString(SearchPhase phase);

class AimGuide;
class CoinController;
class HardSearch;
class PowerGauge;
class StandInSearch;
class StrikerBaseMover;
class StrikerMatch;
struct ShotPlan;

class StrikerController : public PulledStriker {
  public:
    // ---- set in the scene (the pull's pictures are PulledStriker's) ----
    StrikerMatch* match = nullptr;  // null on a board without a match
    TURN thisPlayer = TURN::PLAYER_1;
    engine::Object* spawnOuterRef = nullptr;

    // ---- state ----
    // The match gave this striker the turn and has not taken it back. Without it the striker
    // takes no press, shows no glow and the computer does not fire.
    bool hasTurn = false;
    glm::quat strikerBaseRot{1, 0, 0, 0};
    glm::vec3 strikerBaseScale{1.0f};
    glm::vec3 strikerControllerPos{0.0f};
    glm::quat strikerControllerRot{1, 0, 0, 0};
    // A search that takes the computer's turn instead of its own, handed over by the online layer
    // (the online opponent's probes). May be null.
    StandInSearch* standInSearch = nullptr;
    // In a real online match, the other player's striker: its shots come from the server
    // (fireAt), never from a search of ours.
    bool isRemote = false;
    // Told of every shot this striker's player releases, as it leaves the baseline.
    std::function<void(const ShotPlan&)> onReleased;
    // Fires `plan` through the striker's own fire path (the other player's shot, as the server
    // sent it): the striker is put at the plan's place, turned to its heading and shot.
    void fireAt(const ShotPlan& plan);

    // ---- computer opponent (computer_search.cpp) ----
    std::vector<CoinController*> validP1List;
    std::vector<CoinController*> validP2List;
    std::vector<AI_Shot> pocketList;
    std::vector<AI_Shot> nonPocketList;
    float sliderPos = -1.35f;
    float aiDist = -1.0f;
    // The pucks the computer may aim at in this turn: the list of the player whose turn the match
    // says it is (in free style every puck in play); null when it is nobody's.
    const std::vector<CoinController*>* targetsNow() const;
    bool freeStyleNow() const;
    SearchPhase searchPhase() const { return searchPhase_; }
    // The search has chosen its shot and waits to fire it.
    bool isAiFinalPhase() const { return searchPhase_ == SearchPhase::Aiming; }
    void enterSearchPhase(SearchPhase next);

    bool isRested() const;
    void changePlayerTurn();

    // The match takes the turn back (the shot is over, the clock ran out, the match ended): a
    // press held now is cancelled, and a computer's search still under way is dropped.
    void takeTurnAway();
    // Off the board until the match gives this striker the turn again: hidden, out of the
    // physics (it is not a piece in play), untouchable, waiting at its spawn point.
    void putAway();
    // Shown again at its spawn point, ready for the settle onto its baseline.
    void bringBack();
    // The share of the full shot the current thrust stands for: what the gauge shows.
    float powerShare() const { return pull.powerOf(thrust); }

    void isAIWorking();
    void addToAI_ShotList(glm::vec3 direction, float distance, float slider, bool isPocket,
                          bool isHardShot, glm::vec3 strikerPos);
    void isAIWorkingPhase1();
    void isAIWorkingPhase2();
    void isAIWorkingPhase3();
    void isAIWorkingPhase4();
    // The hard computer's trials, one slice a frame while it waits to fire (hard_search.h).
    void searchSlice();
    bool isTryingShots() const { return hardSearch_ != nullptr; }
    // The search casts through the physics library's generic sweeps instead of the exact ones
    // (the benchmark compares the two; the game never sets it).
    static inline bool useGenericCasts = false;
    bool hasShotSinceScored() const { return shotsFired_ > shotsScored_; }
    void markShotScored() { shotsScored_ = shotsFired_; }

    void awake() override;
    void update() override;

  protected:
    // Also refused without the turn, and while the match takes no shot from a finger.
    bool inputRefused() const override;
    // The match is told the shot has started, with its plan.
    void fired() override;

  private:
    void indicators();
    void restCheck();
    void findCandidates(float scanPos);
    bool overlapsPuckHere() const;
    void fire();
    // The shot as it leaves: where the striker stands, where it faces and its thrust.
    ShotPlan shotLeaving() const;
    void cancelPress();
    void showAimIndicators(bool on);
    engine::Object* hitObject(std::uint64_t owner) const;

    float scanPos_ = 0.0f;
    int shotsScored_ = 0;
    bool putAway_ = false;
    SearchPhase searchPhase_ = SearchPhase::Idle;
    void startHardSearch();
    std::shared_ptr<HardSearch> hardSearch_;
    std::vector<AI_Shot> hardShots_;  // the candidates' baseline places, by candidate
    int hardFrames_ = 0;
    FutileShots futileShots_;
    std::optional<AI_Shot> chosen_;  // the candidate the computer will fire, once it has one
};

}  // namespace quorvel
