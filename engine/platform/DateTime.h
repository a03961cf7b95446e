#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace engine {

// A signed length of time in 100-nanosecond ticks.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

    // Out-of-range lengths saturate at the largest representable one.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    constexpr std::int64_t ticks() const { return ticks_; }
    // Whole components, truncated toward zero, each carrying the sign of the span.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }

    // The most negative span has no opposite; it turns into the largest one.
    constexpr TimeSpan operator-() const { return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_); }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a + -b; }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    std::int64_t ticks_ = 0;
};

// A local calendar date and time (proleptic Gregorian, years 1 to 9999) with no time zone,
// counted in 100-nanosecond ticks from 0001-01-01 00:00:00.
class DateTime {
public:
    constexpr DateTime() = default;
    // Throws std::invalid_argument for a date or time that does not exist; use FromParts for
    // values from outside.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    static constexpr DateTime FromTicks(std::int64_t ticks) { return DateTime(Tag{}, ticks); }

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ % TimeSpan::TicksPerDay / TimeSpan::TicksPerHour); }
    int Minute() const {
        return static_cast<int>(ticks_ % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute);
    }
    int Second() const {
        return static_cast<int>(ticks_ % TimeSpan::TicksPerMinute / TimeSpan::TicksPerSecond);
    }
    constexpr std::int64_t ticks() const { return ticks_; }

    // Results past either end of the calendar stop at MinValue or MaxValue.
    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }

    friend DateTime operator+(DateTime t, TimeSpan span) { return t.Add(span); }
    friend DateTime operator-(DateTime t, TimeSpan span) { return t.Add(-span); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    struct Tag {};
    constexpr DateTime(Tag, std::int64_t ticks) : ticks_(ticks) {}

    std::int64_t ticks_ = 0;
};

}  // namespace engine
