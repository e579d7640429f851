/*
 * Judges whether a challenge layout is playable and names the first rule it breaks. A text line is
 * parsed first and refused at a malformed entry; otherwise its entries go to the shared check.
 * That check counts the pucks by kind, then tests each place against the rims, baselines, pockets
 * and later pucks, so the order of the tests decides which reason is given.
 */
#include "game/levels/layout_filter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/levels/board_geometry.h"

namespace quorvel {

// Clamping x gives the nearest point of the segment, whichever way round its ends come. For x = 2,
// ends at -1.35 and 1.35 and z 0.3 off the line, the result is hypot(0.65, 0.3), about 0.72.
float LayoutFilter::distanceToSegment(float x, float z, float x0, float x1, float segmentZ) {
    const float cx = std::clamp(x, std::min(x0, x1), std::max(x0, x1));
    return std::hypot(x - cx, z - segmentZ);
}

LayoutVerdict LayoutFilter::check(std::string_view line) {
    const ParsedLayoutLine parsed = LayoutParser::parseLine(line);
    if (!parsed.problems.empty()) {
        const LayoutProblem& p = parsed.problems.front();
        return {false, engine::str("entry ", p.entry, " is malformed: ", p.reason)};
    }
    return check(parsed.entries);
}

LayoutVerdict LayoutFilter::check(const std::vector<LayoutEntry>& entries) {
    using G = BoardGeometry;
    int black = 0;
    int white = 0;
    int queens = 0;
    for (const LayoutEntry& e : entries) {
        if (e.type == LayoutType::BLACK)
            ++black;
        else if (e.type == LayoutType::WHITE)
            ++white;
        else if (e.type == LayoutType::QUEEN)
            ++queens;
        else
            return {false, engine::str("unknown entry type ", e.type)};
    }
    // Refuses an empty list as well as a lone queen.
    if (black + white == 0) return {false, "no black or white puck"};
    if (black > G::PUCKS_PER_COLOUR) return {false, engine::str(black, " black pucks")};
    if (white > G::PUCKS_PER_COLOUR) return {false, engine::str(white, " white pucks")};
    if (queens > G::QUEENS) return {false, engine::str(queens, " queens")};

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const float x = entries[i].x;
        const float z = entries[i].z;
        if (std::fabs(x) > G::PUCK_CENTRE_LIMIT || std::fabs(z) > G::PUCK_CENTRE_LIMIT) {
            return {false, engine::str("puck ", i + 1, " too close to a rim")};
        }
        for (const float bz : {-G::BASELINE_Z, G::BASELINE_Z}) {
            // The clearance is about 0.291: a puck at (0, 2) is only 0.172 from the line at 2.172
            // and is refused.
            if (distanceToSegment(x, z, -G::BASELINE_HALF_LENGTH, G::BASELINE_HALF_LENGTH, bz) <
                G::BASELINE_CLEARANCE) {
                return {false, engine::str("puck ", i + 1, " in a striker's baseline zone")};
            }
        }
        for (const float px : {-G::POCKET_CENTRE, G::POCKET_CENTRE}) {
            for (const float pz : {-G::POCKET_CENTRE, G::POCKET_CENTRE}) {
                // Needed beside the rim test: (2.5, 2.5) is within the 2.57 limit, yet about 0.385
                // from the pocket centre at 2.772, under the 0.431 required.
                if (std::hypot(x - px, z - pz) < G::POCKET_CLEARANCE) {
                    return {false, engine::str("puck ", i + 1, " in a pocket mouth")};
                }
            }
        }
        // Starting at i + 1 tests each pair once.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (std::hypot(x - entries[j].x, z - entries[j].z) < G::PUCK_SPACING) {
                return {false, engine::str("pucks ", i + 1, " and ", j + 1, " overlap")};
            }
        }
    }
    return {true, ""};
}

}  // namespace quorvel
