/*
 * Converts between the system clock, a count of civil seconds and the fixed text form. The phone's
 * time zone is used once, in localCivil; after that all arithmetic is on plain calendar days of
 * 86400 seconds. parseStartDate leans on formatStartDate to check its own result, so the two must
 * keep the same layout.
 */
#include "game/services/retention_date.h"

#include <cstdio>
#include <ctime>

namespace quorvel::retention {
namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and the last line returns 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct Civil {
    long long y;
    unsigned mo, d, h, mi, s;
};

Civil civilFromSeconds(CivilSeconds t) {
    // Rounds down before 1970 too: t = -1 gives day -1 and 86399 seconds, which is 23:59:59 on 31
    // December 1969.
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const long long secs = t - days * 86400;
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 9 is December and 10 is January; the next line gives
    // January and February their calendar year back.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
    return {y,
            m,
            d,
            static_cast<unsigned>(secs / 3600),
            static_cast<unsigned>(secs / 60 % 60),
            static_cast<unsigned>(secs % 60)};
}
}  // namespace

CivilSeconds localCivil(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0, hence the two additions.
    return daysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1),
                         static_cast<unsigned>(tm.tm_mday)) *
               86400 +
           tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec;
}

std::string formatStartDate(CivilSeconds civil) {
    const Civil c = civilFromSeconds(civil);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02u:%02u:%02u", c.y, c.mo, c.d, c.h, c.mi,
                  c.s);
    return buf;
}

std::optional<CivilSeconds> parseStartDate(const std::string& text) {
    if (text.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // The expected character at each position, where '0' stands for any digit.
        const char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (want == '0' ? (ch < '0' || ch > '9') : ch != want) return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t len) {
        unsigned v = 0;
        for (std::size_t i = at; i < at + len; ++i)
            v = v * 10 + static_cast<unsigned>(text[i] - '0');
        return v;
    };
    const unsigned y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
                   s = num(17, 2);
    // The day has no upper limit here. 2026-02-31 converts to 3 March, formats as "2026-03-03" and
    // fails the comparison below.
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const CivilSeconds t = daysFromCivil(y, mo, d) * 86400 + h * 3600LL + mi * 60LL + s;
    // 31 February and the like do not come back as they were written.
    if (formatStartDate(t) != text) return std::nullopt;
    return t;
}

long long wholeDays(CivilSeconds from, CivilSeconds to) {
    const long long diff = to - from;
    // Plain division would round towards zero and call one second back 0 days; this gives -(86400
    // / 86400) = -1.
    return diff >= 0 ? diff / 86400 : -((-diff + 86399) / 86400);
}

}  // namespace quorvel::retention
