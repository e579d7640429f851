#pragma once
// The feel of the board: masses, friction, bounce and drag. Calibrated by
// bench/feel_calibrate.cpp; the figures it prints are quoted in the README.
#include "engine/physics/physics_types.h"

namespace quorvel::tuning {

inline constexpr float kStrikerMass = 2.4f;
inline constexpr float kPuckMass = 1.8f;
inline constexpr float kPieceFriction = 0.3f;
inline constexpr float kBoardFriction = 1.7f;
inline constexpr float kPieceBounciness = 0.95f;
inline constexpr float kRimBounciness = 0.85f;
inline constexpr float kRimFriction = 0.2f;
inline constexpr float kPieceDrag = 0.05f;
// The physics step: the shot's force acts for exactly one step, so the step sets launch speeds.
inline constexpr float kFixedStep = 1.0f / 240.0f;

// The materials the board starts with: strikers and pucks alike, the rim, the playing surface.
inline engine::Material pieceMaterial() {
    return {kPieceBounciness, kPieceFriction, kPieceFriction};
}
inline engine::Material rimMaterial() {
    return {kRimBounciness, kRimFriction, kRimFriction};
}
inline engine::Material surfaceMaterial() {
    return {0.0f, kBoardFriction, kBoardFriction};
}

}  // namespace quorvel::tuning
