/*
 * Checks the calendar arithmetic of DateTime and TimeSpan and the ways LocalClock can supply the
 * time. Dates are built from parts, shifted and subtracted, with results that would leave the
 * range held at its ends. The clock tests first use a fixed time, where results are exact, and
 * then bracket the real clock between two system readings.
 */
#include "engine/platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/platform/LocalClock.h"

namespace engine {
namespace {

TEST(DateTimeTest, PartsReadBackAcrossTheCalendar) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // The year 2000 has a 29 February because it is divisible by 400; the first and last rows are
    // the ends of the supported range.
    const Case cases[] = {{1, 1, 1, 0, 0, 0},        {1970, 1, 1, 0, 0, 0},      {2000, 2, 29, 12, 30, 45},
                          {2024, 2, 29, 23, 59, 59}, {2026, 12, 31, 23, 59, 59}, {9999, 12, 31, 23, 59, 59}};
    for (const Case& c : cases) {
        const DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.Year(), c.year);
        EXPECT_EQ(t.Month(), c.month);
        EXPECT_EQ(t.Day(), c.day);
        EXPECT_EQ(t.Hour(), c.hour);
        EXPECT_EQ(t.Minute(), c.minute);
        EXPECT_EQ(t.Second(), c.second);
    }
    EXPECT_EQ(DateTime(1, 1, 1), DateTime::MinValue());
}

TEST(DateTimeTest, DatesThatDoNotExistAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Each row breaks one rule. 1900 is divisible by 100 but not by 400, so it has no 29 February.
    const Case cases[] = {{2026, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2026, 4, 31, 0, 0, 0},
                          {2026, 13, 1, 0, 0, 0}, {2026, 0, 1, 0, 0, 0},  {2026, 1, 0, 0, 0, 0},
                          {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2026, 1, 1, 24, 0, 0},
                          {2026, 1, 1, 0, 60, 0}, {2026, 1, 1, 0, 0, 60}, {2026, 1, 1, -1, 0, 0}};
    for (const Case& c : cases) {
        // FromParts reports a bad date through its result, while the constructor below throws for
        // one.
        EXPECT_FALSE(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
    }
    EXPECT_THROW(DateTime(2026, 2, 30), std::invalid_argument);
}

TEST(DateTimeTest, AddingCrossesDaysMonthsAndYears) {
    EXPECT_EQ(DateTime(2026, 12, 31, 23, 0, 0).AddHours(2), DateTime(2027, 1, 1, 1, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2026, 2, 28).AddDays(1), DateTime(2026, 3, 1));
    // Stepping back a second from 1 March lands on 28 February, as 2026 is not a leap year.
    EXPECT_EQ(DateTime(2026, 3, 1).AddSeconds(-1), DateTime(2026, 2, 28, 23, 59, 59));
    EXPECT_EQ(DateTime(2026, 1, 1).AddMinutes(90), DateTime(2026, 1, 1, 1, 30, 0));
    EXPECT_EQ(DateTime(2026, 1, 1) + TimeSpan(24, 0, 0), DateTime(2026, 1, 2));
    EXPECT_EQ(DateTime(2026, 1, 2) - TimeSpan(24, 0, 0), DateTime(2026, 1, 1));
}

TEST(DateTimeTest, AddingPastEitherEndStopsThere) {
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1e12), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    // A billion days is over 2.7 million years, far before year 1, so the result stops at the
    // minimum.
    EXPECT_EQ(DateTime(2026, 1, 1).AddDays(-1e9), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);

    // Huge spans saturate, and so does turning the most negative one round.
    const DateTime start(2026, 1, 1);
    // Subtracting a hugely negative span must end at the maximum, so each row expects opposite
    // ends for plus and minus. The last row feeds in negative infinity.
    const struct {
        double seconds;
        DateTime plus, minus;
    } huge[] = {
        {-1e300, DateTime::MinValue(), DateTime::MaxValue()},
        {1e300, DateTime::MaxValue(), DateTime::MinValue()},
        {-HUGE_VAL, DateTime::MinValue(), DateTime::MaxValue()},
    };
    for (const auto& c : huge) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(start + TimeSpan::FromSeconds(c.seconds), c.plus);
        EXPECT_EQ(start - TimeSpan::FromSeconds(c.seconds), c.minus);
    }
    // This saturates at the lowest 64-bit value, whose positive counterpart is one above the
    // highest, so plain negation would overflow. Both forms below have to yield the maximum
    // instead.
    const TimeSpan most = TimeSpan::FromSeconds(-1e300);
    EXPECT_EQ(-most, TimeSpan(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(TimeSpan() - most, TimeSpan(std::numeric_limits<std::int64_t>::max()));
}

TEST(DateTimeTest, DifferencesGiveSpansWithTotalsAndComponents) {
    const DateTime claim(2026, 12, 23, 13, 5, 9);
    // From 70 minutes before the claim to 24 hours after it is 25 h 10 min. The totals express the
    // whole span in one unit, while the components split it into 1 day, 1 hour and 10 minutes.
    const TimeSpan remaining = claim.AddHours(24) - claim.AddMinutes(-70);  // 25 h 10 min
    EXPECT_DOUBLE_EQ(remaining.TotalHours(), 25.0 + 10.0 / 60.0);
    EXPECT_DOUBLE_EQ(remaining.TotalSeconds(), 25 * 3600 + 600);
    EXPECT_EQ(remaining.Days(), 1);
    EXPECT_EQ(remaining.Hours(), 1);
    EXPECT_EQ(remaining.Minutes(), 10);
    EXPECT_EQ(remaining.Seconds(), 0);

    // Minus 3725 seconds is minus 1 h 2 min 5 s, so every component carries the sign.
    const TimeSpan negative = claim - claim.AddSeconds(3725);
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Minutes(), -2);
    EXPECT_EQ(negative.Seconds(), -5);
    EXPECT_LT(negative, TimeSpan());

    EXPECT_GT((claim - DateTime::MinValue()).TotalHours(), 24.0);
    EXPECT_LT(claim, claim.AddSeconds(1));
    EXPECT_EQ(TimeSpan::FromHours(4), TimeSpan(4, 0, 0));
    EXPECT_EQ(TimeSpan::FromDays(1).TotalHours(), 24.0);
}

TEST(LocalClockTest, AFixedClockStandsStillUntilAdvanced) {
    LocalClock clock;
    clock.SetFixed(DateTime(2026, 12, 23, 13, 5, 9));
    EXPECT_TRUE(clock.isFixed());
    EXPECT_EQ(clock.Now(), DateTime(2026, 12, 23, 13, 5, 9));
    // 25 hours are one day and one hour, which moves 13:05:09 on the 23rd to 14:05:09 on the 24th.
    clock.Advance(TimeSpan::FromHours(25));
    EXPECT_EQ(clock.Now(), DateTime(2026, 12, 24, 14, 5, 9));
    clock.Advance(TimeSpan::FromDays(-2));
    EXPECT_EQ(clock.Now(), DateTime(2026, 12, 22, 14, 5, 9));
}

TEST(LocalClockTest, TheRealClockFollowsTheSystemsLocalTime) {
    // The same clock the engine reads: std::time may use the coarse clock, which lags it by a tick.
    const auto wallSeconds = [] {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        return t.tv_sec;
    };
    // The readings before and after enclose the call, so the check holds even if a second ticks
    // over in between.
    const std::time_t before = wallSeconds();
    const DateTime now = LocalClock().Now();
    const std::time_t after = wallSeconds();
    std::tm low{}, high{};
    ::localtime_r(&before, &low);
    ::localtime_r(&after, &high);
    // tm counts years from 1900 and months from 0. A leap second may be reported as 60, which
    // DateTime refuses, so it is held at 59.
    const DateTime earliest(low.tm_year + 1900, low.tm_mon + 1, low.tm_mday, low.tm_hour, low.tm_min,
                            low.tm_sec > 59 ? 59 : low.tm_sec);
    const DateTime latest(high.tm_year + 1900, high.tm_mon + 1, high.tm_mday, high.tm_hour, high.tm_min,
                          high.tm_sec > 59 ? 59 : high.tm_sec);
    EXPECT_GE(now, earliest);
    // The system readings here are whole seconds while Now may carry a fraction, so it can lie up
    // to a second past the latest.
    EXPECT_LT(now, latest.AddSeconds(1));

    // Advancing a real clock shifts it, as setting the device clock forward would.
    LocalClock shifted;
    shifted.Advance(TimeSpan::FromDays(3));
    // Three days are 72 hours; the small margin allows for the two clocks being read at slightly
    // different moments.
    EXPECT_GT((shifted.Now() - LocalClock::RealNow()).TotalHours(), 71.9);
    shifted.UseRealTime();
    // Returning to real time also has to drop the three-day shift.
    EXPECT_LT((shifted.Now() - LocalClock::RealNow()).TotalHours(), 1.0);
}

}  // namespace
}  // namespace engine
