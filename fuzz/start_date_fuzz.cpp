// libFuzzer target of the stored first-launch time ("START_DATE", from which the retention days
// are counted): any text must read without a crash; a time it accepts is written back to the same
// text, and the whole days from it to any later time of the stored range never overflow.
//   scripts/fuzz.sh builds and runs it (seeds: start_date_fuzz.seeds.sh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/services/retention_date.h"

namespace retention = quorvel::retention;

namespace {
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "start_date_fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto t = retention::parseStartDate(text);
    if (!t) return 0;
    if (retention::formatStartDate(*t) != text) fail("an accepted time is written differently");
    const auto latest = retention::parseStartDate("9999-12-31 23:59:59");
    const auto earliest = retention::parseStartDate("0000-01-01 00:00:00");
    if (!latest || !earliest) fail("the ends of the stored range do not read");
    const long long ahead = retention::wholeDays(*t, *latest);
    const long long behind = retention::wholeDays(*t, *earliest);
    if (ahead < 0 || behind > 0) fail("whole days point the wrong way");
    if (retention::wholeDays(*t, *t) != 0) fail("no time is not zero days");
    return 0;
}
