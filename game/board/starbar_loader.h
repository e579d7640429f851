#pragma once
// The star bar of a challenge level: fills toward 0.4 as targets fall, and at a win toward the
// fill of the stars earned, lighting stars at 0.4, 0.66 and 0.925.
#include "engine/core/component.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace quorvel {

class StarbarLoader : public engine::Component {
  public:
    engine::Image* starbarValueBar = nullptr;
    engine::Object* starMain1 = nullptr;
    engine::Object* starMain2 = nullptr;
    engine::Object* starMain3 = nullptr;
    engine::Object* starBase1 = nullptr;
    engine::Object* starBase2 = nullptr;
    engine::Object* starBase3 = nullptr;
    float currentVal = 0.0f;
    float prevVal = 0.0f;
    bool star1Earned = false, star2Earned = false, star3Earned = false;

    void resetStarBar();
    void updateStarBar(int targetsLeft, int totalTargets, int starsEarned);
    void bounceAnimation(engine::Object* icon, int type, float scale);

    void onEnable() override;

  private:
    engine::Routine incrementProgress();
    bool enabledOnce_ = false;
    // The fill routine under way, if any: it follows currentVal as it changes, so a second one
    // is never started beside it (two would raise the bar twice as fast).
    engine::RoutineHandle fill_;
};

}  // namespace quorvel
