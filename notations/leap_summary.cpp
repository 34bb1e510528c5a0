// The one-line summary of the leap-second table in use.
#include "notations/leap_summary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "timelib/c_locale.h"
#include "timelib/instant.h"

namespace notations {

const char* describeLeapTable(const timelib::LeapStatus& status, char* text, std::size_t size)
{
    const timelib::CLocaleScope c;
    const char* source = status.source != nullptr ? status.source : "built-in";
    int n = std::snprintf(text, size, "%s", source);
    if (n < 0 || static_cast<std::size_t>(n) >= size) return text;
    if (status.entryCount >= 2) {
        timelib::Notations last;
        const double unixSeconds = (status.lastStepJd - 2440587.5) * 86400.0;
        // A table may date its last step far beyond any instant (only the supported range shows).
        if (unixSeconds > -1e15 && unixSeconds < 1e15 &&
            timelib::notationsFromUnix(static_cast<std::int64_t>(unixSeconds), 0, last)) {
            std::snprintf(text + n, size - static_cast<std::size_t>(n),
                          ", %d entries, last step %04lld-%02d-%02d: TAI-UTC %g s", status.entryCount,
                          static_cast<long long>(last.utc.year), last.utc.month, last.utc.day, status.lastTaiMinusUtc);
        } else {
            // A step beyond every instant that has a date: its Julian date, the shortest decimal of it.
            char jd[32];
            for (int digits = 15; digits <= 17; ++digits) {
                std::snprintf(jd, sizeof jd, "%.*g", digits, status.lastStepJd);
                if (std::strtod(jd, nullptr) == status.lastStepJd) break;
            }
            std::snprintf(text + n, size - static_cast<std::size_t>(n), ", %d entries, last step JD %s: TAI-UTC %g s",
                          status.entryCount, jd, status.lastTaiMinusUtc);
        }
    } else {
        std::snprintf(text + n, size - static_cast<std::size_t>(n), " history before 1972 only");
    }
    return text;
}

} // namespace notations
