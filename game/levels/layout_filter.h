#pragma once
// The editorial check that decides which generated layout lines ship as challenge levels.
//
// A line is playable when it parses without a skipped entry, has at least one black or white
// puck, no entry of an unknown type, at most nine pucks of each colour and at most one queen, and
// every puck (queen included)
//   - has its centre within BoardGeometry::PUCK_CENTRE_LIMIT of the centre lines, so a puck's
//     width lies between its edge and every rim;
//   - is at least BASELINE_CLEARANCE from every point of both baseline segments;
//   - is at least POCKET_CLEARANCE from every pocket centre;
//   - is at least PUCK_SPACING from every other puck's centre.
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/layout_parser.h"

namespace quorvel {

struct LayoutVerdict {
    bool playable = false;
    std::string reason;  // empty when playable; otherwise the first rule broken
};

class LayoutFilter {
  public:
    static LayoutVerdict check(std::string_view line);
    static LayoutVerdict check(const std::vector<LayoutEntry>& entries);

    // Distance from (x, z) to the segment from (x0, z) to (x1, z).
    static float distanceToSegment(float x, float z, float x0, float x1, float segmentZ);
};

}  // namespace quorvel
