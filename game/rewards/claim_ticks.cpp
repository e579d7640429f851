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
    // Converted in the clock's unit only when it fits there.
    const std::int64_t fromEpoch = ticks - kUnixEpochTicks;
    if (fromEpoch > std::chrono::duration_cast<Ticks>(TimePoint::duration::max()).count())
        return TimePoint::max();
    if (fromEpoch < std::chrono::duration_cast<Ticks>(TimePoint::duration::min()).count())
        return TimePoint::min();
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(fromEpoch)));
}

std::chrono::seconds secondsSince(TimePoint now, TimePoint then) {
    using std::chrono::seconds;
    // Whole seconds of each moment (toward zero, so they fit the clock's unit too) and the parts
    // of a second left over; the whole seconds of the clock's span are far from the ends of a
    // 64-bit count, so their difference fits, and the parts differ by less than two seconds.
    const seconds nowWhole = std::chrono::duration_cast<seconds>(now.time_since_epoch());
    const seconds thenWhole = std::chrono::duration_cast<seconds>(then.time_since_epoch());
    const auto nowPart = now.time_since_epoch() - nowWhole;
    const auto thenPart = then.time_since_epoch() - thenWhole;
    return nowWhole - thenWhole + std::chrono::floor<seconds>(nowPart - thenPart);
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
