#pragma once
// The online opponent's shot search. Where the computer of an offline match slides along fixed
// baseline places and looks straight at each puck, the online opponent uses probe strikers: from
// every free probe it sweeps all 360 one-degree headings with sphere casts (the whole sweep in
// one frame), notes each heading that strikes a legal puck and whether that puck would run on
// into a pocket, wanders along the baseline a while as a person deciding would, glides to the
// chosen probe's place, shows the power and fires.
//
// Times from the turn's start: 1 s the slider to the middle and the sweep; 0.5-2 s of wander;
// the choice, a 0.2-0.4 s glide and the power circle; the shot 2 s later.
//
// Sits on the striker's control object beside its StrikerController, and hands itself to that
// striker as it wakes: in an online match it takes the computer's turns.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/striker/ai_shot.h"
#include "game/striker/stand_in_search.h"

namespace engine {
class Object;
class Random;
}  // namespace engine

namespace quorvel {

class CoinController;
class StrikerController;

// The pick among the shots of a sweep.
struct OnlineChoice {
    const AI_Shot* shot = nullptr;  // none: fire from where the striker stands
    float aiDist = 0.0f;            // the distance the power is worked out from
};

// Pocket shots: the nearest or the farthest with even chance, at the farthest's distance either
// way. Otherwise a random fallback shot other than the last recorded (the only one when alone).
OnlineChoice chooseOnlineShot(const std::vector<AI_Shot>& pocketShots,
                              const std::vector<AI_Shot>& fallbacks, engine::Random& random);

class OnlineSearch : public engine::Component, public StandInSearch {
  public:
    StrikerController* controller = nullptr;
    engine::Object* AI_Striker_Holder = nullptr;
    std::vector<engine::Object*> AI_Striker_List;
    std::vector<float> sliderOPList;  // the wander's baseline places
    bool isStrikerAnimating = false;
    // Benchmarks compare the sweep on the physics library's own casts.
    static inline bool useGenericCasts = false;
    // The sweep casts only along the headings on which a puck lies within reach (the others
    // cannot strike one, so they note nothing); on, every heading is cast as it once was, for
    // the benchmark and the test that hold the two to the same shots.
    static inline bool castEveryHeading = false;

    // The turn starts: the probes come out and the sweep follows 1 s later.
    void begin();
    // The striker's turn starts: in an online match this search plays it (begin).
    bool takeTurn() override;
    void isHOPWorkingPhase1();
    void isHOPWorkingPhase2();
    void isHOPWorkingPhase3();
    void animateStriker();
    // Every probe, every heading: the shots go to the controller's pocket and fallback lists.
    // Returns the number of casts made.
    int sweep();
    // Stops a search under way (the turn went elsewhere).
    void stop();
    bool running() const { return running_; }

    void awake() override;
    void update() override;

  private:
    CoinController* legalTarget(engine::Object* hit) const;
    bool running_ = false;
};

}  // namespace quorvel
