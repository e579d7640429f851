/*
 * Picks a seeded shot for the seat whose turn it is. Jittered places along the baseline are paired
 * with the pucks in play and the pockets, and the pairs that pass the angle and clear-line checks
 * are priced, the cheapest winning. The geometry is done in board coordinates through planFor,
 * then numbersFor turns the result back into the seat's view. Draws happen inside the search, so
 * adding or reordering one changes later shots from the same seed.
 */
#include "game/online/referee/referee_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/board_geometry.h"
#include "game/common/board_layout.h"
#include "game/common/physics_tuning.h"

namespace quorvel::referee {

std::uint64_t Rng::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::uniform(float lo, float hi) {
    // The top 53 bits fit a double exactly and keep u below 1, but the cast to float can round up
    // to 1, so `hi` itself can come back.
    const double u = static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
    return lo + static_cast<float>(u) * (hi - lo);
}

namespace {

// Distance from `p` to the segment a-b.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + t * ab);
}

// `skip` is the target puck, which touches its own line and would otherwise block it. A puck
// exactly `width` away does not block.
bool lineClear(const Board& b, glm::vec2 from, glm::vec2 to, float width, std::size_t skip) {
    for (std::size_t j = 0; j < b.pos.size(); ++j) {
        if (j == skip || !b.inPlay[j]) continue;
        if (segmentDistance(b.pos[j], from, to) < width) return false;
    }
    return true;
}

}  // namespace

ShotNumbers botShot(const Board& b, Rng& rng) {
    using namespace board;
    using namespace tuning;
    const int seat = b.turn;
    const Bands& band = shotBands();
    // The striker and the pucks both slide on the average of their friction and the board's.
    const float decel = 9.81f * 0.5f * (kPieceFriction + kBoardFriction);
    // A puck struck full on leaves with this share of the striker's speed.
    const float transfer = (1.0f + kPieceBounciness) * kStrikerMass / (kStrikerMass + kPuckMass);
    struct Pick {
        float cost = std::numeric_limits<float>::infinity();
        ShotNumbers shot;
    } best;
    const bool ownFirst = !b.freeStyle;
    // The second pass runs only if the first priced nothing, and then takes the opponent's pucks
    // too. In free style the first already did, so it just retries with fresh jitter.
    for (int pass = 0; pass < 2 && !std::isfinite(best.cost); ++pass) {
        for (int k = 0; k < 9; ++k) {
            ShotNumbers base;
            base.place = std::clamp(-1.2f + 0.3f * static_cast<float>(k) + rng.uniform(-0.1f, 0.1f),
                                    band.placeLo, band.placeHi);
            base.heading = 0.0f;
            base.thrust = band.thrustLo;
            // With heading and thrust at their lower bounds, only the place can fail on a live
            // board.
            if (!refusal(b, seat, base).empty()) continue;
            const glm::vec3 s3 = planFor(seat, base).strikerPos;
            const glm::vec2 striker(s3.x, s3.z);
            for (std::size_t i = 0; i < b.pos.size(); ++i) {
                if (!b.inPlay[i]) continue;
                const int kind = puckKind(static_cast<int>(i));
                if (ownFirst && pass == 0 && kind != seatColour(seat) && kind != pieces::kQueen)
                    continue;
                for (int p = 0; p < 4; ++p) {
                    const glm::vec3 c3 = pocketCentre(p);
                    const glm::vec2 pocket(c3.x, c3.z);
                    const glm::vec2 puck = b.pos[i];
                    const float dist = glm::distance(pocket, puck);
                    if (dist < 1e-3f) continue;
                    const glm::vec2 u = (pocket - puck) / dist;
                    // Where the striker's centre must be at contact: for a pocket straight along
                    // +x, one striker radius plus one puck radius to the puck's -x side.
                    const glm::vec2 ghost = puck - u * (kStrikerRadius + kPuckRadius);
                    const glm::vec2 aim = ghost - striker;
                    const float aimLen = glm::length(aim);
                    if (aimLen < 1e-3f) continue;
                    const glm::vec2 a = aim / aimLen;
                    const float cut = glm::dot(a, u);
                    if (cut < 0.4f) continue;
                    if ((seat == 1 && a.y <= 0.05f) || (seat == 2 && a.y >= -0.05f)) continue;
                    if (!lineClear(b, striker, ghost, kStrikerRadius + kPuckRadius, i)) continue;
                    if (!lineClear(b, puck, pocket, 2.0f * kPuckRadius, i)) continue;
                    // Fast enough that the puck reaches the pocket with speed to spare.
                    const float puckSpeed = std::sqrt(2.0f * decel * dist * 2.0f) + 1.0f;
                    // Only the part of the speed along the puck's line is passed on, so a cut of
                    // 0.5 needs twice the speed of a full hit.
                    const float hitSpeed = puckSpeed / (transfer * cut);
                    const float launch = std::sqrt(hitSpeed * hitSpeed + 2.0f * decel * aimLen);
                    // The thrust acts for one step: it gives the striker its launch speed.
                    const float thrust = std::clamp(launch * kStrikerMass / kFixedStep,
                                                    band.thrustLo, band.thrustHi);
                    // Angle outweighs distance: a cut of 0.5 costs 2.0, as much as 20 units of
                    // travel. The small random part varies the choice between near equals.
                    const float cost =
                        (1.0f - cut) * 4.0f + 0.1f * (aimLen + dist) + rng.uniform(0.0f, 0.05f);
                    if (cost >= best.cost) continue;
                    ShotPlan plan;
                    plan.strikerPos = s3;
                    // Measured from +z towards +x, hence x before y. Seat 2 aiming along -z gets
                    // 180 here, which numbersFor turns into 0.
                    plan.headingDegrees = glm::degrees(std::atan2(a.x, a.y));
                    if (plan.headingDegrees < 0.0f) plan.headingDegrees += 360.0f;
                    plan.thrust = thrust;
                    best.cost = cost;
                    best.shot = numbersFor(seat, plan);
                    best.shot.place = base.place;
                }
            }
        }
    }
    if (std::isfinite(best.cost)) {
        best.shot.heading = std::clamp(best.shot.heading, band.headingLo, band.headingHi);
        return best.shot;
    }
    // No clear line: a random shot up the board from a free place.
    for (;;) {
        // Needs a match still under way: refusal turns down every shot on a finished board, and
        // only an accepted shot ends this loop.
        ShotNumbers s;
        s.place = rng.uniform(band.placeLo, band.placeHi);
        float h = rng.uniform(-60.0f, 60.0f);
        s.heading = h < 0.0f ? h + 360.0f : h;
        s.thrust = rng.uniform(0.4f * band.thrustHi, band.thrustHi);
        if (refusal(b, seat, s).empty()) return s;
    }
}

}  // namespace quorvel::referee
