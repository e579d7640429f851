#pragma once
// The stored form of a bonus claim time: a signed 64-bit number written in decimal. Bits 0 to 61
// count 100-nanosecond ticks since 0001-01-01 00:00 UTC; bit 63 set and bit 62 clear mark the
// moment as a local time, so every stored claim is a negative number. "0" means never claimed.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::claim_ticks {

using TimePoint = std::chrono::system_clock::time_point;

// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// The largest tick count a date can have (9999-12-31 23:59:59.9999999).
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

std::int64_t encode(TimePoint moment);
// The moment of a stored number, or none for 0 and for numbers no claim can have (a kind other
// than local or plain, or ticks past the year 9999). The clock holds a narrower span of years than
// the stored form (with nanoseconds, about 1677 to 2262): a moment before or after it reads as the
// clock's first or last moment, so a claim far in the future still lies in the future.
std::optional<TimePoint> decode(std::int64_t stored);
// Whole seconds from `then` to `now`, rounded down (negative when `then` is later), for any two
// moments the clock can hold: the difference itself may not fit the clock's own unit.
std::chrono::seconds secondsSince(TimePoint now, TimePoint then);
// Parses the stored text. Empty, "0" and text that is not a decimal 64-bit number read as 0;
// `damaged` tells the caller the text was not a number.
std::int64_t parse(const std::string& text, bool* damaged = nullptr);

}  // namespace quorvel::claim_ticks
