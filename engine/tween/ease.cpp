#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The classic easing equations, written for a start of 0 and an end of 1 with every operation in
// the order the game's eases have always had (left to right, the same float constants), so each
// eased value, and with it every motion and the board's record, keeps its bits. Where a curve's
// arithmetic can end on -0 near its start (a product that underflows, a 1 - 1) it adds 0, which
// makes that +0 as it always was.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the back curves' overshoot
constexpr float kBackInOut = kBack * 1.525f;

float inOutQuad(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    --t;
    return -0.5f * (t * (t - 2) - 1);
}

float outCubic(float t) {
    --t;
    return t * t * t + 1;
}

float inOutCubic(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t + 2);
}

float outQuart(float t) {
    --t;
    return -(t * t * t * t - 1) + 0;
}

float inOutQuart(float t) {
    t *= 2;
    if (t < 1) return 0.5f * (t * t * t * t);
    t -= 2;
    return -0.5f * (t * t * t * t - 2);
}

float inOutExpo(float t) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    --t;
    return 0.5f * (-std::pow(2.0f, -10 * t) + 2);
}

float outBack(float t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

float inOutBack(float t) {
    t /= 0.5f;
    if (t < 1) return 0.5f * (t * t * ((kBackInOut + 1) * t - kBackInOut)) + 0;
    t -= 2;
    return 0.5f * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2);
}

// Unclamped: the in and in-out bounces are made of it.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + .75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + .9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + .984375f;
}

float inBounce(float t) {
    return 1 - outBounce(1 - t);
}

float inOutBounce(float t) {
    if (t < 0.5f) return inBounce(t * 2) * .5f;
    return outBounce(t * 2 - 1) * .5f + .5f;
}

// The elastic curves sit on their ends just inside them.
float inElastic(float t) {
    if (t <= 0.00001f) return 0;
    if (t >= 0.999f) return 1;
    constexpr float p = .3f, s = p / 4;
    t -= 1;
    return -(std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

float outElastic(float t) {
    if (t <= 0.00001f) return 0;
    if (t >= 0.999f) return 1;
    constexpr float p = .3f, s = p / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

float inOutElastic(float t) {
    if (t <= 0.00001f) return 0;
    if (t >= 0.999f) return 1;
    t *= 2;
    constexpr float p = .3f * 1.5f, s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5f * (std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
    }
    t -= 1;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * .5f + 1;
}

// Both halves meet at 1 when t is 0.5, so there is no jump. At t = 0.25, r is 0.5 and the sweep
// has reached 0.75.
float outFlash(float t) {
    if (t <= 0.5f) {
        const float r = 1.0f - 2.0f * t;
        return 1.0f - r * r;
    }
    // u restarts at 0 for the second half. The absolute sine gives two humps and (1 - u) shrinks
    // the later one: at t = 0.625, u is 0.25, the sine is 1, and the result is 1 - 0.25 * 0.75 =
    // 0.8125.
    const float u = 2.0f * t - 1.0f;
    return 1.0f - 0.25f * (1.0f - u) * std::fabs(std::sin(2.0f * kPi * u));
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The ends are exact whatever a curve's arithmetic would give there.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return inOutQuad(t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return outCubic(t);
        case Ease::InOutCubic:
            return inOutCubic(t);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return outQuart(t);
        case Ease::InOutQuart:
            return inOutQuart(t);
        case Ease::InSine:
            return -std::cos(t * kPi / 2) + 1;
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(t * kPi) - 1) + 0;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return -std::pow(2.0f, -10 * t) + 1;
        case Ease::InOutExpo:
            return inOutExpo(t);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack) + 0;
        case Ease::OutBack:
            return outBack(t);
        case Ease::InOutBack:
            return inOutBack(t);
        // The bounce equations touch 1 at each bounce; float rounding can poke one ulp above.
        case Ease::InBounce:
            return std::clamp(inBounce(t), 0.0f, 1.0f);
        case Ease::OutBounce:
            return std::clamp(outBounce(t), 0.0f, 1.0f);
        case Ease::InOutBounce:
            return std::clamp(inOutBounce(t), 0.0f, 1.0f);
        case Ease::InElastic:
            return inElastic(t);
        case Ease::OutElastic:
            return outElastic(t);
        case Ease::InOutElastic:
            return inOutElastic(t);
        case Ease::OutFlash:
            return outFlash(t);
    }
    return t;
}

// The views point at string literals, so they stay valid for the whole run. A new enumerator needs
// a case here and in evaluate.
std::string_view easeName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::OutFlash:
            return "OutFlash";
    }
    return "?";
}

}  // namespace engine
