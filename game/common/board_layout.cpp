/*
 * Computes the break, the rim and the pockets from the measures in board_geometry.h, so a changed
 * measure moves them together. The two tables are built on first use and shared by reference
 * afterwards.
 */
#include "game/common/board_layout.h"

#include <cmath>

#include "game/common/board_geometry.h"
#include "game/common/pieces.h"

namespace quorvel::board {

const std::vector<PuckSpot>& openingLayout() {
    static const std::vector<PuckSpot> spots = [] {
        std::vector<PuckSpot> s;
        // Centre distance of neighbouring pucks: one diameter plus 2 percent, about 0.2586, so
        // none overlap at the start.
        const float d = 2.0f * kPuckRadius * 1.02f;
        s.push_back({{0, 0}, pieces::kQueen});
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(90.0f + 60.0f * static_cast<float>(i));
            s.push_back(
                {{d * std::cos(a), d * std::sin(a)}, i % 2 == 0 ? pieces::kWhite : pieces::kBlack});
        }
        for (int i = 0; i < 12; ++i) {
            const float a = glm::radians(90.0f + 30.0f * static_cast<float>(i));
            // Corners at 2d and the spots between them at d * sqrt(3) continue the hexagonal grid,
            // leaving outer neighbours exactly d apart.
            const float r = i % 2 == 0 ? 2.0f * d : d * std::sqrt(3.0f);
            s.push_back(
                {{r * std::cos(a), r * std::sin(a)}, i % 2 == 0 ? pieces::kBlack : pieces::kWhite});
        }
        return s;
    }();
    return spots;
}

const std::array<RimBox, 4>& rimBoxes() {
    // The length adds both thicknesses, 5.9 + 0.8 = 6.7, so the boxes overlap at the corners and
    // leave no gap.
    constexpr float t = kRimThickness, h = kRimHeight, len = kSurface + 2.0f * t;
    static const std::array<RimBox, 4> rims{{{"RimTop", {0, h / 2, kHalf + t / 2}, {len, h, t}},
                                             {"RimBottom", {0, h / 2, -kHalf - t / 2}, {len, h, t}},
                                             {"RimLeft", {-kHalf - t / 2, h / 2, 0}, {t, h, len}},
                                             {"RimRight", {kHalf + t / 2, h / 2, 0}, {t, h, len}}}};
    return rims;
}

glm::vec3 pocketCentre(int index) {
    static constexpr glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The mask wraps any index into 0 to 3: 4 gives corner 0 again.
    const glm::vec2 c = corners[index & 3];
    return {c.x * kPocketCentre, kPieceY, c.y * kPocketCentre};
}

float pocketTriggerRadius() {
    // 0.1774 - 0.0951 = about 0.0823.
    return kPocketRadius - kPuckRadius * 0.75f;
}

}  // namespace quorvel::board
