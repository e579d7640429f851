#include "game/rewards/claim_ticks.h"

#include <charconv>

namespace quorvel::claim_ticks {
namespace {
constexpr std::uint64_t kLocalKind = 1ULL << 63;
constexpr std::uint64_t kKindMask = 3ULL << 62;
constexpr std::uint64_t kTicksMask = (1ULL << 62) - 1;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
}  // namespace

std::int64_t encode(TimePoint moment) {
    const std::int64_t ticks =
        std::chrono::floor<Ticks>(moment.time_since_epoch()).count() + kUnixEpochTicks;
    const auto clamped = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks) & kTicksMask;
    return static_cast<std::int64_t>(clamped | kLocalKind);
}

std::optional<TimePoint> decode(std::int64_t stored) {
    if (stored == 0) return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(stored);
    const std::uint64_t kind = bits & kKindMask;
    // Local (10) as we write it, or plain ticks (00) as an older or hand-made value might hold.
    if (kind != kLocalKind && kind != 0) return std::nullopt;
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return TimePoint(
        std::chrono::duration_cast<TimePoint::duration>(Ticks(ticks - kUnixEpochTicks)));
}

std::int64_t parse(const std::string& text, bool* damaged) {
    if (damaged) *damaged = false;
    if (text.empty()) return 0;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        if (damaged) *damaged = true;
        return 0;
    }
    return value;
}

}  // namespace quorvel::claim_ticks
