#pragma once
// The board's measures in world units. The board lies in the x–z plane centred at the origin;
// player 1's baseline is at negative z (the bottom of the screen). Proportions follow tournament
// equipment: a 74 cm playing surface, 4.45 cm pockets, 3.18 cm pucks and a 4.13 cm striker. The
// printed lines match the board art (resources/art/boards: surface 880 px of a 1000 px page),
// which every board of the shop shares (tools/artgen/board_art.cpp draws them all on it).
namespace quorvel::board {

inline constexpr float kSurface = 5.9f;                // playing surface side
inline constexpr float kHalf = kSurface / 2.0f;        // 2.95
inline constexpr float kArtScale = kSurface / 880.0f;  // world units per art pixel
inline constexpr float kFrame = 60.0f * kArtScale;     // wooden frame width in the art
inline constexpr float kBoardArtSide = 1000.0f * kArtScale;

inline constexpr float kPuckRadius = kSurface * 3.18f / 74.0f / 2.0f;     // 0.1268
inline constexpr float kStrikerRadius = kSurface * 4.13f / 74.0f / 2.0f;  // 0.1646
inline constexpr float kPocketRadius = kSurface * 4.45f / 74.0f / 2.0f;   // 0.1774
inline constexpr float kPocketCentre = kHalf - 26.5f * kArtScale;         // inset like the art
inline constexpr float kPieceHeight = 0.08f;
inline constexpr float kPieceY = kPieceHeight / 2.0f;

// The striker line: the middle of the printed baseline band, 116 art pixels from the rim.
inline constexpr float kBaselineZ = kHalf - 116.0f * kArtScale;  // 2.172
// The baseline slider's range: the striker's centre runs from -1.35 to 1.35.
inline constexpr float kSliderMin = -1.35f;
inline constexpr float kSliderMax = 1.35f;

// Rim colliders: boxes just outside the surface, tall enough to stop any piece.
inline constexpr float kRimThickness = 0.4f;
inline constexpr float kRimHeight = 0.4f;

}  // namespace quorvel::board
