/*
 * Turns a progress value into an eased one, and an ease into its printable name. evaluate settles
 * the two ends and NaN first, so the curves below only see t strictly between 0 and 1. It then
 * hands t to a tweeny curve through run, or to the local outFlash. Nothing here keeps state, so a
 * result depends on the arguments alone.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Asks the curve for its value between 0 and 1, which makes the result a plain blend factor that
// callers can apply to floats, vectors or rotations. It is a template because each tweeny curve is
// an object of its own type.
template <typename Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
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
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return run(E::quadraticIn, t);
        case Ease::OutQuad:
            return run(E::quadraticOut, t);
        case Ease::InOutQuad:
            return run(E::quadraticInOut, t);
        case Ease::InCubic:
            return run(E::cubicIn, t);
        case Ease::OutCubic:
            return run(E::cubicOut, t);
        case Ease::InOutCubic:
            return run(E::cubicInOut, t);
        case Ease::InQuart:
            return run(E::quarticIn, t);
        case Ease::OutQuart:
            return run(E::quarticOut, t);
        case Ease::InOutQuart:
            return run(E::quarticInOut, t);
        case Ease::InSine:
            return run(E::sinusoidalIn, t);
        case Ease::OutSine:
            return run(E::sinusoidalOut, t);
        case Ease::InOutSine:
            return run(E::sinusoidalInOut, t);
        case Ease::InExpo:
            return run(E::exponentialIn, t);
        case Ease::OutExpo:
            return run(E::exponentialOut, t);
        case Ease::InOutExpo:
            return run(E::exponentialInOut, t);
        case Ease::InBack:
            return run(E::backIn, t);
        case Ease::OutBack:
            return run(E::backOut, t);
        case Ease::InOutBack:
            return run(E::backInOut, t);
        // The bounce equations touch 1 at each bounce; float rounding can poke one ulp above.
        case Ease::InBounce:
            return std::clamp(run(E::bounceIn, t), 0.0f, 1.0f);
        case Ease::OutBounce:
            return std::clamp(run(E::bounceOut, t), 0.0f, 1.0f);
        case Ease::InOutBounce:
            return std::clamp(run(E::bounceInOut, t), 0.0f, 1.0f);
        // Elastic results are passed on unclamped, like the back curves, so whoever blends with
        // them must accept factors below 0 or above 1.
        case Ease::InElastic:
            return run(E::elasticIn, t);
        case Ease::OutElastic:
            return run(E::elasticOut, t);
        case Ease::InOutElastic:
            return run(E::elasticInOut, t);
        case Ease::OutFlash:
            return outFlash(t);
    }
    // Reached only by a value that matches no enumerator, such as a bad cast; it then behaves as
    // Linear.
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
