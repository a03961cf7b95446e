/*
 * Checks that the unscaled clock follows real time even on frames where game time is cut or
 * stopped. Each case runs four equal frames, adds up the reported unscaled deltas and compares the
 * sum with both unscaledTime() and realtimeSinceStartup().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

struct ClockCase {
    const char* name;
    double realDelta;  // seconds
    float timeScale;
};
void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class UnscaledClockTest : public ::testing::Test, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(UnscaledClockTest, UnscaledTimeAdvancesByTheUnscaledDelta) {
    const ClockCase c = GetParam();
    testing_support::TestWorld world;
    engine::Time::SetTimeScale(c.timeScale);
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        world.Frame(c.realDelta);
        sum += engine::Time::unscaledDeltaTime();
    }
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), static_cast<float>(c.realDelta));
    EXPECT_NEAR(engine::Time::unscaledTime(), sum, 1e-5);
    EXPECT_NEAR(engine::Time::unscaledTime(), engine::Time::realtimeSinceStartup(), 1e-5);
    // The cap applies before the scale. Four frames of 2 s give 4/3 s of game time against 8 s
    // unscaled, and four of 1/30 s at scale 0.1 give about 0.0133 s.
    const double scaledStep = std::min(c.realDelta, 1.0 / 3.0) * c.timeScale;
    EXPECT_NEAR(engine::Time::timeAsDouble(), 4 * scaledStep, 1e-5) << "game time is still capped";
}

INSTANTIATE_TEST_SUITE_P(Frames, UnscaledClockTest,
                         ::testing::Values(ClockCase{"Short", 1.0 / 60.0, 1},
                                           ClockCase{"LongerThanTheCap", 2.0, 1},
                                           ClockCase{"LongWhilePaused", 0.5, 0},
                                           ClockCase{"SlowMotion", 1.0 / 30.0, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
