#pragma once
// One shot tried on a private copy of the board's physics, from the striker's release until every
// piece is still, away from the visible match: nothing of the scene, its sounds or its stored data
// is touched, and the copy goes away with the trial.
//
// The copy goes the way the match's own frames go: four fixed steps a frame, the pucks and the
// striker turned as they slide (their objects' spin, which reaches the bodies), a puck entering a
// pocket stopped and made a trigger (the queen leaves the board at once), the striker stopped in a
// pocket, and the end when the striker and every puck in play are still, no sooner than a second
// after the release. Played from the same board, a trial ends with the pieces where the match's
// own shot leaves them.
//
// Two kinds of copy (and a board of its own):
// - `ShotTrial` copies the bodies into a world of its own in this process and runs in slices
//   (`run(steps)`), so a search can spread many of them over its frames. The library keeps caches
//   of past contacts that a fresh world does not have: on a board with no contact history it ends
//   exactly where the match does, elsewhere the same shot to within the chaos of the break.
// - `tryShotExactly` runs the same frames in a copy of the whole process (a child that steps its
//   own copy of the running world, caches and all, and only reports back): the pieces end where the
//   match's own shot leaves them, bit for bit. It costs a process per shot and waits for the end;
//   for tools and checks on the desktop, not for a frame's budget.
// - A board laid out in a world of its own with no scene at all (`TrialPieces`: the referee of
//   online matches lays every shot out in a world emptied for it): the same frames run on it.
// A copy is laid out in a world an earlier copy gave back, emptied first (PhysicsWorld::reset),
// so it steps as a new world would; no trial makes a world of its own.
#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/world_copy.h"

namespace quorvel {

class CoinController;
class StrikerController;

// A shot not fired yet: the striker's place on its baseline, where it faces (degrees about +y, as
// the computer turns it) and its thrust.
struct ShotPlan {
    glm::vec3 strikerPos{0.0f};
    float headingDegrees = 0.0f;
    float thrust = 0.0f;
};

struct TrialOutcome {
    std::vector<int> potted;  // coinList indices, in the order they fell
    bool strikerPotted = false;
    std::array<glm::vec3, 19>
        coinPos{};                  // where each puck stands at the end (potted: where it fell)
    std::array<bool, 19> inPlay{};  // still on the board at the end
    glm::vec3 strikerPos{0.0f};
    int frames = 0;  // frames from the release to the end
};

// The pieces of a board laid out in a world of its own: the pucks' bodies in coinList order and
// the shooter's striker.
struct TrialPieces {
    struct Piece {
        engine::BodyId body;
        bool queen = false;
        bool inPlay = true;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // as the piece's object would be turned
        float syncedYaw = 0.0f;                      // the yaw its body was last given
    };
    std::vector<Piece> pucks;
    Piece striker;
};

class ShotTrial {
  public:
    // The board as it stands now (its pucks, in the match's order), the shooter's striker about
    // to fire `plan`; with no plan, the shot the striker fired this frame (its thrust waits for
    // the next step).
    ShotTrial(const std::vector<CoinController*>& pucks, StrikerController& shooter,
              const std::optional<ShotPlan>& plan = std::nullopt);
    // The trial on `world` itself, which the trial then owns the course of (tryShotExactly's
    // child process, which steps its own copy of the running world).
    ShotTrial(engine::PhysicsWorld& world, const std::vector<CoinController*>& pucks,
              StrikerController& shooter, const std::optional<ShotPlan>& plan);
    // The trial on a board that lives in `world` alone (no scene): `plan` is fired from it.
    ShotTrial(engine::PhysicsWorld& world, const TrialPieces& pieces, const ShotPlan& plan);
    ShotTrial(ShotTrial&&) noexcept = default;

    // Runs up to `maxSteps` fixed steps; true once the shot has ended.
    bool run(int maxSteps);
    bool done() const { return done_; }
    const TrialOutcome& outcome() const { return outcome_; }
    // Never more than this many frames (a minute of play): a shot that has not ended by then is
    // ended where it stands.
    static constexpr int kMaxFrames = 3600;

  private:
    struct Piece {
        engine::BodyId body;
        int coin = -1;  // coinList index; -1 for the striker
        bool queen = false;
        bool inPlay = true;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the object's, as the match turns it
        float syncedYaw = 0.0f;
        bool spun = false;
    };
    void beginFrame();
    void afterStep();
    void endFrame();

    void setUp(const std::vector<CoinController*>& pucks, StrikerController& shooter,
               const std::optional<ShotPlan>& plan);
    void setUp(const TrialPieces& pieces, const std::optional<ShotPlan>& plan);
    engine::BodyId mapped(engine::BodyId live) const { return copy_ ? (*copy_)[live] : live; }

    std::optional<engine::WorldCopy> copy_;
    engine::PhysicsWorld* world_ = nullptr;
    std::vector<Piece> pieces_;
    std::size_t striker_ = 0;
    int stepsPerFrame_ = 4;
    int stepInFrame_ = 0;
    bool done_ = false;
    TrialOutcome outcome_;
};

// The shot tried in a copy of the whole process (see above); nullopt when no child could be made.
std::optional<TrialOutcome> tryShotExactly(const std::vector<CoinController*>& pucks,
                                           StrikerController& shooter,
                                           const std::optional<ShotPlan>& plan = std::nullopt);

}  // namespace quorvel
