#pragma once
// Ease curves: progress in, eased progress out.
//
// evaluate(ease, t) takes t in [0, 1] (values outside are clamped) and returns 0 at t = 0 and
// exactly 1 at t = 1 for every curve, so a finished tween always lands on its end value. In
// between, the back and elastic curves overshoot; the bounce curves are kept inside [0, 1].
//
// Most curves are the classic easing equations (Robert Penner's), evaluated in float exactly as the
// game always has (EveryCurveGivesTheSameBitsItAlwaysHas keeps every bit). OutFlash is ours:
//   - first half (t in [0, 0.5]): an out-quad sweep that reaches the end at t = 0.5;
//   - second half: two flickers back toward the start, the first dipping to 0.8125 at t = 0.625,
//     the second to 0.9375 at t = 0.875, touching the end at t = 0.75 and settling on it at 1.
// It reads as a fast exit that shudders once it has arrived, and never leaves [0, 1].
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    OutFlash,
};

// The ease of every tween that names none: a gentle deceleration.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float evaluate(Ease ease, float t);

// "OutBack", "InOutQuad", ...: the enumerator's own name.
std::string_view easeName(Ease ease);

}  // namespace engine
