#pragma once
// The strong computer's second look: the candidate shots its search found are tried one after
// another on copies of the board (ShotTrial), a slice of fixed steps per frame while it waits to
// fire, and the one with the best outcome is played. An outcome is scored for the shooter: its
// pucks potted (the queen counts more), a foul (the striker in a pocket, or in black and white a
// puck of the other colour) counts against it, and when the turn passes, every puck left lying
// near a pocket counts against it a little (that is the opponent's next shot).
#include <optional>
#include <string>
#include <vector>

#include "game/common/enums.h"
#include "game/striker/shot_trial.h"

namespace quorvel {

class StrikerController;
class StrikerMatch;

// How strong a computer opponent plays. Normal is the search as it has always been; easy is the
// same search with errors in its aim and power; hard tries its candidates on copies of the board.
enum class Difficulty { Easy, Normal, Hard };
const char* toString(Difficulty d);
std::optional<Difficulty> parseDifficulty(const std::string& text);
// The computer's strength for each seat (player 1 is a computer only under autoplay), for the
// whole run: chosen at launch.
Difficulty computerDifficulty(TURN player);
void setComputerDifficulty(TURN player, Difficulty d);

class HardSearch {
  public:
    // Fixed steps of the trials run in one frame: the slice stays well inside 5 % of a 1/60 s
    // frame (BM_HardDecisionSlice), and a seeded match decides the same way on any machine.
    static constexpr int kStepsPerFrame = 48;
    // A trial that has not ended after this many frames is scored where it stands: what a shot
    // pots, it pots in its first seconds.
    static constexpr int kTrialFrames = 240;

    HardSearch(StrikerMatch& match, StrikerController& shooter, std::vector<ShotPlan> candidates);
    // One frame's slice; true once every candidate has been tried.
    bool slice(int steps = kStepsPerFrame);
    bool done() const { return next_ >= candidates_.size() && !trial_; }
    // The best candidate tried so far (0, the plain search's own choice, before any has ended).
    std::size_t best() const { return best_; }
    float bestScore() const { return bestScore_; }
    std::size_t tried() const { return scores_.size(); }
    const std::vector<ShotPlan>& candidates() const { return candidates_; }

    float score(const TrialOutcome& o) const;

  private:
    StrikerMatch& match_;
    StrikerController& shooter_;
    std::vector<ShotPlan> candidates_;
    std::optional<ShotTrial> trial_;
    int trialSteps_ = 0;
    std::size_t next_ = 0;
    std::vector<float> scores_;
    std::size_t best_ = 0;
    float bestScore_ = -1e9f;
};

}  // namespace quorvel
