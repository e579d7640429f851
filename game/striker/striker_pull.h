#pragma once
// A player's pull on a striker: a press on the striker, the finger dragged back, the release. The
// pull turns them into the striker's aim, the power its gauge shows and the thrust it fires with.
// The match's strikers and the demonstration board's striker each hold one, so both feel the
// same under the finger.
//
// Frame by frame, with the defaults (minDist 0.3, maxDist 1.5, thrust = 9600 × d, d the finger's
// distance from the press point; the striker's circle is its disc, radius 0.165 on the board):
//
//   frame  the finger                        thrust   ring, gauge, aim guide        on release
//   0      down on the striker               0        hidden, glow shown            -
//   1..n   d ≤ 0.3 all along                 0        hidden, glow shown            no shot*
//   k      0.3 < d < 1.5                     9600·d   ring 4·d + 0.9 (grows while   fires 9600·d
//                                                     below 2.5), gauge 9600·d/14400
//   k      d ≥ 1.5 (even on its first frame) 14400    gauge full                    fires 14400
//   k+1    back to d ≤ 0.3, off the striker  kept     kept                          fires, kept
//   k+1    back onto the striker's circle    0        hidden, glow shown            no shot*
//   k+2    out past d = 0.3 again            9600·d   shown again                   fires 9600·d
//   any    a second finger down (phone)      kept     kept; the aim still follows   as shown
//   any    the turn ends, the press held     0        hidden                        nothing
//
//   * "Not Enough Thrust" in the log; the striker stays where it is, ready, and the turn goes on.
//
// The gauge always shows the power a release would fire, as a share of the full shot: the weakest
// shot lights a fifth of it, and an empty (hidden) gauge means a release fires nothing. The
// striker turns to face away from the finger (toward the press point) while the thrust is above
// THRUST_THRESHOLD, by at most `step` radians a frame; the aim guide points the same way.
#include <glm/glm.hpp>

#include "game/striker/pull_band.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine

namespace quorvel {

class AimGuide;
class PowerGauge;

// What a pull moves and shows on the board; any of them may be missing.
struct PullView {
    engine::Camera* camera = nullptr;   // the board's camera; null: the main camera
    engine::Object* control = nullptr;  // the object the gauge stands beside
    engine::Object* striker =
        nullptr;                     // the striker's body: turned to the aim, its disc the circle
    engine::Object* ring = nullptr;  // the power ring
    engine::Object* glow = nullptr;  // the ready glow
    PowerGauge* gauge = nullptr;
    AimGuide* guide = nullptr;
};

class StrikerPull {
  public:
    // Below this a release is no shot, and the striker does not turn with the finger.
    static constexpr float THRUST_THRESHOLD = 200.0f;

    // ---- tuning (a scene may set others) ----
    float step = 360.0f;  // radians the striker may turn a frame while aiming; 360: at once
    float minDist = pull::kMinDist;
    float maxDist = pull::kMaxDist;  // also the computer's power reference
    float minScale = 0.9f;           // ring scale at no pull
    int scaleMultiplier = pull::kScaleMultiplier;
    float maxScaleFactor = 2.5f;  // the ring grows only while its scale stays below this
    int thrustMultiplier = pull::kThrustMultiplier;

    // A press on the striker: a pull begins there, with no power yet.
    void press(const PullView& view);
    // One frame of a held press: the finger's place sets the power, the ring and the aim.
    void follow(const PullView& view);
    // Shows the ring, gauge and aim guide for the power held now (or the glow without one).
    void show(const PullView& view) const;
    // The finger is lifted: the thrust to fire, 0 when the pull fires nothing. The pull ends.
    float release();
    // The press is dropped without a shot (the turn went away): nothing is left to fire.
    void drop();

    bool held() const { return held_; }
    glm::vec3 pressPoint() const { return pressPoint_; }
    // What a release now would fire (0: nothing).
    float thrust() const { return thrust_; }
    bool fires() const { return thrust_ > THRUST_THRESHOLD; }
    // The thrust of a pull `distance` long (the band's limits aside).
    float thrustFor(float distance) const;
    // The share of the full shot `thrust` stands for, 0 to 1: what the gauge shows.
    float powerOf(float thrust) const;

  private:
    glm::vec3 fingerOnBoard(const PullView& view) const;

    bool held_ = false;
    glm::vec3 pressPoint_{0.0f};
    float thrust_ = 0.0f;
    glm::vec2 lastPointer_{-1.0f};  // on a phone the pull changes only when the finger moved
};

// The striker leaves its baseline with `thrust` along its facing: its collider turns solid, the
// force acts for one physics step, the ring shrinks to its shot size and the glow goes out.
void launchStriker(const PullView& view, float thrust);

// The gauge and the aim guide on (at `power`, a share of the full shot) or off together.
void showPowerIndicators(const PullView& view, bool on, float power);

}  // namespace quorvel
