#pragma once
// The band of a player's pull: a pull shorter than kMinDist fires nothing, a longer one fires
// with a thrust of its length × kScaleMultiplier × kThrustMultiplier, and a pull beyond kMaxDist
// fires as a full one.
namespace quorvel::pull {

inline constexpr float kMinDist = 0.3f;
inline constexpr float kMaxDist = 1.5f;
inline constexpr int kScaleMultiplier = 4;
inline constexpr int kThrustMultiplier = 2400;

inline constexpr float thrustForPull(float distance) {
    return distance * static_cast<float>(kScaleMultiplier) * static_cast<float>(kThrustMultiplier);
}
// The thrust of the smallest pull that fires and of the full pull.
inline constexpr float kMinThrust = thrustForPull(kMinDist);
inline constexpr float kMaxThrust = thrustForPull(kMaxDist);

}  // namespace quorvel::pull
