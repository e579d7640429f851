// libFuzzer target of the stored bonus claim times ("HOURLY_BONUS_TIME", "DAILY_BONUS_TIME", the
// signed 64-bit tick form of claim_ticks.h): any text, and any 64-bit number, must read without a
// crash or an overflow; a claim that reads as a moment is written back with the same ticks, and the
// seconds from it to any moment the clock can hold, and the count-down shown for them, are sound.
//   scripts/fuzz.sh builds and runs it (seeds: claim_time_fuzz.seeds.sh).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/rewards/claim_ticks.h"
#include "game/rewards/timer_master_controller.h"

namespace claim_ticks = quorvel::claim_ticks;
using claim_ticks::TimePoint;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "claim_time_fuzz: %s\n", what);
    std::abort();
}

constexpr std::uint64_t kTicksMask = (1ULL << 62) - 1;

void checkStored(std::int64_t stored) {
    const auto moment = claim_ticks::decode(stored);
    if (!moment) return;
    if (stored == 0) fail("\"never claimed\" reads as a moment");
    const bool clamped = *moment == TimePoint::max() || *moment == TimePoint::min();
    const std::int64_t again = claim_ticks::encode(*moment);
    if (again >= 0) fail("a claim is written as a number that is not negative");
    // A moment past the clock's span reads as its first or last moment, which is not a whole
    // number of ticks; every other one goes back and forth unchanged.
    if (!clamped) {
        if (((static_cast<std::uint64_t>(again) ^ static_cast<std::uint64_t>(stored)) &
             kTicksMask) != 0)
            fail("a claim read and written again has other ticks");
        if (claim_ticks::decode(again) != moment) fail("a written claim reads as another moment");
    }

    using std::chrono::seconds;
    if (claim_ticks::secondsSince(*moment, *moment) != seconds(0))
        fail("no time is not zero seconds");
    // A second and a half later, where there is one.
    const TimePoint soon = *moment < TimePoint::max() - std::chrono::seconds(2)
                               ? *moment + std::chrono::milliseconds(1500)
                               : *moment;
    const TimePoint nows[] = {TimePoint::min(), TimePoint::max(), TimePoint{}, soon,
                              TimePoint(std::chrono::seconds(1'798'000'000))};
    for (const TimePoint now : nows) {
        const seconds span = claim_ticks::secondsSince(now, *moment);
        if ((now > *moment && span < seconds(0)) || (now < *moment && span >= seconds(0)))
            fail("the seconds since a claim point the wrong way");
        for (const auto type : {quorvel::TIME_TYPE::DAILY, quorvel::TIME_TYPE::HOURLY}) {
            const std::string shown = quorvel::TimerMasterController::DisplayTime(span, type);
            if (shown.size() < 8 || shown.find(':') == std::string::npos)
                fail("the count-down is not hours, minutes and seconds");
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool damaged = false;
    const std::int64_t stored = claim_ticks::parse(text, &damaged);
    if (damaged && stored != 0) fail("text that is no number reads as a claim");
    checkStored(stored);
    // Every bit pattern, not only those the text reaches easily.
    if (size >= sizeof(std::int64_t)) {
        std::int64_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkStored(raw);
    }
    return 0;
}
