/*
 * Turns calendar fields into a tick count starting at 0001-01-01 and back, with arithmetic that
 * stops at the ends of the range instead of wrapping. FromParts checks the fields, and the
 * constructor goes through it, throwing where it returns nullopt. Year, Month and Day each work
 * the date out afresh from ticks_.
 */
#include "engine/platform/DateTime.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// Days from 0001-01-01 to the given civil date (H. Hinnant's days_from_civil, shifted).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years run from March here, so a leap day falls at the end and January and February belong to
    // the year before.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t daysFrom1970 = static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
    // 0001-01-01 has dayOfYear 306 in year 0, and 306 - 719468 + 719162 gives 0.
    return daysFrom1970 + 719162;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(std::int64_t daysFrom0001) {
    // Moves the count to start at 0000-03-01: day 0 becomes 306, which comes out as 1 January of
    // year 1.
    const std::int64_t z = daysFrom0001 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<int>(z - era * 146097);
    // The corrections take out leap days: day 1460, the 29 February closing the fourth year, gives
    // 1459 / 365 = 3, where a plain division would give 4.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

constexpr std::int64_t MaxTicks = 3652059LL * TimeSpan::TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    // Must come before the cast: NaN fails both comparisons below, and casting it to an integer is
    // undefined.
    if (std::isnan(ticks)) return TimeSpan();
    if (ticks >= 9.2e18) return TimeSpan(std::numeric_limits<std::int64_t>::max());
    if (ticks <= -9.2e18) return TimeSpan(std::numeric_limits<std::int64_t>::min());
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    std::int64_t sum;
    // A sum overflows only when both spans have the same sign, so b alone tells which end to stop
    // at.
    if (__builtin_add_overflow(a.ticks_, b.ticks_, &sum))
        sum = b.ticks_ > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
    return TimeSpan(sum);
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const std::int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay +
                               hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                               second * TimeSpan::TicksPerSecond;
    return FromTicks(ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    const std::optional<DateTime> t = FromParts(year, month, day, hour, minute, second);
    if (!t) throw std::invalid_argument("DateTime: no such date or time");
    ticks_ = t->ticks_;
}

DateTime DateTime::MaxValue() {
    return FromTicks(MaxTicks);
}

int DateTime::Year() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).year;
}

int DateTime::Month() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).month;
}

int DateTime::Day() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).day;
}

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t ticks;
    // An overflowed sum has wrapped, so it is replaced first; a huge positive span could otherwise
    // look negative and end at 0 rather than MaxTicks.
    if (__builtin_add_overflow(ticks_, span.ticks(), &ticks)) ticks = span.ticks() > 0 ? MaxTicks : 0;
    if (ticks < 0) ticks = 0;
    if (ticks > MaxTicks) ticks = MaxTicks;
    return FromTicks(ticks);
}

}  // namespace engine
