#pragma once
// The first launch's local date and time, stored as text in one fixed form that does not depend
// on the phone's language or date settings: "2026-12-24 03:05:09". Read back, it gives the same
// local date and time, from which the whole days since the first launch are counted.
#include <chrono>
#include <optional>
#include <string>

namespace quorvel::retention {

// Local wall time as seconds on a calendar with no time zone and no daylight saving changes, so
// that "one whole day later" means the same clock time on the next calendar day.
using CivilSeconds = long long;

CivilSeconds localCivil(std::chrono::system_clock::time_point t);
std::string formatStartDate(CivilSeconds civil);
// Nullopt for any text that is not exactly a valid date and time in the stored form.
std::optional<CivilSeconds> parseStartDate(const std::string& text);
// Whole days from `from` to `to`, rounded down (negative when the clock went back).
long long wholeDays(CivilSeconds from, CivilSeconds to);

}  // namespace quorvel::retention
