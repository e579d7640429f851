/*
 * Tries candidate shots one after another in trial runs and keeps the one whose outcome scores
 * highest. The work is cut into slices: a trial that does not finish within one call stays in
 * trial_ and goes on in the next. The difficulty settings kept here are shared by all strikers and
 * decide whether such a search is started.
 */
#include "game/striker/hard_search.h"

#include <array>
#include <cmath>

#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/striker/striker_controller.h"
#include "game/striker/striker_match.h"

namespace quorvel {
namespace {

std::array<Difficulty, 2> gDifficulty{Difficulty::Normal, Difficulty::Normal};

constexpr float kPot = 1.0f;
constexpr float kQueenPot = 1.5f;
constexpr float kFoul = 2.0f;
constexpr float kWrongColour = 1.0f;
constexpr float kLeftNearPocket = 0.15f;
// A puck this close to a pocket's centre (board units) is an easy shot for whoever comes next.
constexpr float kNearPocket = 0.6f;

}  // namespace

const char* toString(Difficulty d) {
    switch (d) {
        case Difficulty::Easy:
            return "easy";
        case Difficulty::Normal:
            return "normal";
        case Difficulty::Hard:
            return "hard";
    }
    return "?";
}

// The text must match toString exactly: "hard" is accepted, while "Hard" or an empty string gives
// nullopt.
std::optional<Difficulty> parseDifficulty(const std::string& text) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
        if (text == toString(d)) return d;
    return std::nullopt;
}

Difficulty computerDifficulty(TURN player) {
    // Any value other than PLAYER_1 shares the second entry, NONE included.
    return gDifficulty[player == TURN::PLAYER_1 ? 0 : 1];
}

void setComputerDifficulty(TURN player, Difficulty d) {
    gDifficulty[player == TURN::PLAYER_1 ? 0 : 1] = d;
}

HardSearch::HardSearch(StrikerMatch& match, StrikerController& shooter,
                       std::vector<ShotPlan> candidates)
    : match_(match), shooter_(shooter), candidates_(std::move(candidates)) {}

bool HardSearch::slice(int steps) {
    while (steps > 0 && !done()) {
        if (!trial_) {
            trial_.emplace(match_.pieces(), shooter_, candidates_[next_++]);
            trialSteps_ = 0;
        }
        // Never past a trial's end: the slice goes on with the next candidate.
        const int limit = HardSearch::kTrialFrames * 4 - trialSteps_;
        const int run = std::min(steps, limit);
        const bool ended = trial_->run(run);
        trialSteps_ += run;
        steps -= run;
        if (ended || trialSteps_ >= HardSearch::kTrialFrames * 4) {
            const float s = score(trial_->outcome());
            // Candidates are scored in the order they are tried, so a score's index is also its
            // candidate's index, and best_ can be used on either list.
            scores_.push_back(s);
            // Only a strictly better outcome replaces the best: ties keep the plain search's order.
            if (s > bestScore_) {
                bestScore_ = s;
                best_ = scores_.size() - 1;
            }
            trial_.reset();
        }
    }
    return done();
}

// Potting the queen and an own puck gives 2.5. An own puck potted together with the striker gives
// 1 - 2 = -1, less 0.15 for each puck left near a pocket.
float HardSearch::score(const TrialOutcome& o) const {
    const bool freeStyle = match_.isFreeStyle();
    const int mine = match_.colourOf(shooter_.thisPlayer);
    const std::vector<CoinController*>& pucks = match_.pieces();
    float s = 0.0f;
    bool ownPot = false;
    for (int i : o.potted) {
        if (i < 0 || static_cast<std::size_t>(i) >= pucks.size()) continue;
        const int type = pucks[static_cast<std::size_t>(i)]->coinType;
        if (type == CoinController::COIN_QUEEN) {
            s += kQueenPot;
            ownPot = true;
        } else if (freeStyle || type == mine) {
            s += kPot;
            ownPot = true;
        } else {
            s -= kWrongColour;
        }
    }
    if (o.strikerPotted) s -= kFoul;
    // A clean pot of an own puck or the queen skips this deduction, since the shooter plays on and
    // can use those pucks.
    if (!ownPot || o.strikerPotted) {
        // The turn passes: what is left lying by the pockets is the opponent's.
        for (std::size_t i = 0; i < o.coinPos.size() && i < pucks.size(); ++i) {
            if (!o.inPlay[i]) continue;
            const glm::vec3 p = o.coinPos[i];
            // Taking absolute values folds the four corners into one, so a puck at (-1.2, 1.3) is
            // measured as (1.2, 1.3) against a single pocket centre.
            const glm::vec2 corner(std::fabs(p.x), std::fabs(p.z));
            if (glm::distance(corner, glm::vec2(board::kPocketCentre)) < kNearPocket)
                s -= kLeftNearPocket;
        }
    }
    return s;
}

}  // namespace quorvel
