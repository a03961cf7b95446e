/*
 * Gives either a frozen time or the system's local time plus an accumulated offset.
 */
#include "engine/platform/LocalClock.h"

#include <ctime>

namespace engine {

DateTime LocalClock::Now() const {
    return fixed_ ? *fixed_ : RealNow() + offset_;
}

// Without a fixed time the shifts add up: advancing one hour twice reads two hours ahead.
void LocalClock::Advance(TimeSpan by) {
    if (fixed_)
        *fixed_ = *fixed_ + by;
    else
        offset_ = offset_ + by;
}

DateTime LocalClock::RealNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    if (!::localtime_r(&now.tv_sec, &local)) return DateTime::MinValue();
    // A leap second (tm_sec 60) is folded into the minute's last second.
    const std::optional<DateTime> whole =
        DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
    if (!whole) return DateTime::MinValue();
    // A tick is 100 ns, so 250,000,000 ns adds 2,500,000 ticks, a quarter second.
    return *whole + TimeSpan(now.tv_nsec / 100);
}

}  // namespace engine
