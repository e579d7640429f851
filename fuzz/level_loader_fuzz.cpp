// libFuzzer target of the challenge layout loader: any bytes must parse without a crash, with
// both tables of the same length, one entry per layout line, finite places only, every
// black/white entry of a well-formed line in its table and nothing of a line with a malformed
// entry. The same input also runs the editorial filter, and its leading bytes as a float go
// through the generator's number writing and back, and the game's checked loading keeps only
// layouts the filter passes.
//   scripts/fuzz.sh builds and runs it (seeds: level_loader_fuzz.seeds.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/levels/layout_filter.h"
#include "game/levels/layout_parser.h"
#include "game/levels/level_generator.h"

using namespace quorvel;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "level_loader_fuzz: %s\n", what);
    std::abort();
}

void checkNumberRoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(float)) return;
    float v = 0.0f;
    std::memcpy(&v, data, sizeof v);
    // The generator writes places on the board; the check covers every normal float of a sane
    // size (7 digits round FLT_MAX itself out of range, and denormals are no places).
    if (!(std::isnormal(v) && std::fabs(v) <= 1e30f) && v != 0.0f) return;
    const std::string text = LevelGenerator::formatNumber(v);
    const auto back = LayoutParser::readDecimal(text);
    if (!back) fail("a written number does not read back");
    if (std::fabs(*back - v) > std::fabs(v) * 1e-6f) fail("a written number reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LayoutTables t = LayoutParser::parse(text, "fuzz");
    engine::log::clearRecent();

    if (t.black.size() != t.white.size()) fail("tables of different lengths");
    const bool binary = LayoutParser::findControlByte(text).has_value();
    const auto lines = LayoutParser::layoutLines(text);
    if (binary) {
        if (!t.black.empty()) fail("binary text gave layouts");
    } else {
        if (t.black.size() != lines.size()) fail("not one layout per line");
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const ParsedLayoutLine parsed = LayoutParser::parseLine(lines[k]);
            std::size_t black = 0;
            std::size_t white = 0;
            for (const LayoutEntry& e : parsed.entries) {
                if (!std::isfinite(e.x) || !std::isfinite(e.z) || !std::isfinite(e.height))
                    fail("a place that is not finite");
                black += e.type == LayoutType::BLACK;
                white += e.type == LayoutType::WHITE;
            }
            // A line with a malformed entry is refused whole.
            if (!parsed.problems.empty()) black = white = 0;
            if (black != t.black[k].size() || white != t.white[k].size())
                fail("an entry got lost or invented");
            const LayoutVerdict v = LayoutFilter::check(parsed.entries);
            if (v.playable != v.reason.empty()) fail("a verdict without a reason");
        }
    }
    // The game's own loader: the same text with the level tool's checks keeps the numbering, and a
    // layout it keeps places pucks the filter passes.
    const LayoutTables checked = LayoutParser::parse(
        text, "fuzz", [](const auto& entries) { return LayoutFilter::check(entries).reason; });
    engine::log::clearRecent();
    if (checked.black.size() != t.black.size() || checked.white.size() != t.white.size())
        fail("the checked tables number the layouts differently");
    for (std::size_t k = 0; k < checked.black.size(); ++k) {
        const bool kept = !checked.black[k].empty() || !checked.white[k].empty();
        if (!kept) continue;
        if (checked.black[k] != t.black[k] || checked.white[k] != t.white[k])
            fail("a kept layout lost or moved a puck");
        std::vector<LayoutEntry> entries;
        for (const glm::vec2& p : checked.black[k])
            entries.push_back({p.x, 0.0f, p.y, LayoutType::BLACK});
        for (const glm::vec2& p : checked.white[k])
            entries.push_back({p.x, 0.0f, p.y, LayoutType::WHITE});
        if (!LayoutFilter::check(entries).playable) fail("a kept layout breaks the filter");
    }
    checkNumberRoundTrip(data, size);
    return 0;
}
