#pragma once
// Small motions that give the menus their idle life. Each works on its own object alone and is
// placed by the screen builders; no other code calls them. All run once per frame.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace quorvel {

// Pulses its object once every `defaultTimeLeft` seconds: down to 0.9 over 1 s, back over 0.6 s.
class ButtonShaker : public engine::Component {
  public:
    float defaultTimeLeft = 2.0f;
    float timeLeft = 0.0f;
    int pulses() const { return pulses_; }

    void start() override { timeLeft = defaultTimeLeft; }
    void update() override;

  private:
    int pulses_ = 0;
};

// A bob (scale 1 ± 1/20 at 10 rad/s) and a rock (±10° about z at 5 rad/s) on game time.
class uiBobAnim : public engine::Component {
  public:
    bool animScale = false;
    bool animRotate = false;
    void update() override;
};

// Eases its object in each time it is shown: the x scale grows from 0 (0.1 s smoothing), or with
// `forGroup` the group opacity rises from 0 (0.3 s), by critically damped smoothing.
class uiTabAnimate : public engine::Component {
  public:
    bool forGroup = false;
    float comingAnimValue = 0.0f;
    float comingAnimVel = 0.0f;
    float comingAnimTarget = 1.0f;
    float comingAnimTime = 0.1f;

    void onEnable() override;
    void update() override;

  private:
    void apply();
};

// Group opacity 0.5 + a triangle wave of 0.5 with a 0.5 s period of real time, so it blinks
// twice a second, paused game or not, never below half opacity.
class blinkingText : public engine::Component {
  public:
    void update() override;
    static float opacityAt(double realSeconds);
};

// Turns its object about its own axes by `speed` degrees a second for each flag set.
class Rotator : public engine::Component {
  public:
    float speed = 0.0f;
    bool ForwardX = false, ForwardY = false, ForwardZ = false;
    bool ReverseX = false, ReverseY = false, ReverseZ = false;
    void update() override;
};

// A pressable button's feedback on real time: down to 0.95 in 0.1 s while pressed (out-cubic),
// back to 1 in 0.4 s when released (out-elastic). With `isOtherTarget` its first child moves.
// A button hidden while pressed or springing back (its tap changed the screen) never hears the
// release, so it is whole again as it goes: it comes back at full size.
class ButtonBase : public engine::Component {
  public:
    bool isOtherTarget = false;
    engine::Object* target = nullptr;

    void awake() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

  private:
    engine::ObjectRef targetRef_;
};

// Switches the home mode cards' motions off.
class MiddleViewHandler : public engine::Component {
  public:
    engine::Component* levels = nullptr;
    engine::Component* local = nullptr;
    engine::Component* computer = nullptr;
    engine::Component* online = nullptr;
};

// "Version: " and the app's version.
class Txt_VersionSync : public engine::Component {
  public:
    static constexpr const char* kAppVersion = "1.0.0";
    void awake() override;
};

// "#" and the first challenge level not yet beaten, kept up to date.
class txtSync_levelOn : public engine::Component {
  public:
    void awake() override;
    void update() override;

  private:
    engine::Text* text_ = nullptr;
};

// Moves an interface element in from its designed place while the class-wide values run from 1
// to 0: opacity, x or y scale, or a slide in from the left (the game's name by `gameNamePos`,
// other elements by `btnAnimValue`). `playIntro` runs both values to 0 over `kIntroSeconds`.
class uiAnimator : public engine::Component {
  public:
    static inline bool bAnimateGui = true;
    static inline float btnAnimValue = 1.0f;
    static inline float gameNamePos = 1.0f;
    static constexpr float kIntroSeconds = 0.6f;
    // Starts the intro (once per run; later calls do nothing).
    static void playIntro(engine::Object& owner);
    static void resetForTests();

    bool animAlpha = false, animScaleX = false, animScaleY = false;
    bool isGameName = false, animX = false, animY = false;
    float targetPosX = 0.0f, targetPosY = 0.0f;

    void awake() override;
    void update() override;

  private:
    static inline bool introStarted_ = false;
};

}  // namespace quorvel
