/*
 * Checks a timer that counts a number of hours down in scaled game time, shows whole hours and
 * minutes on a label and logs a line when it reaches zero. Build puts the timer and its label on
 * one object, and most tests then run a frame of zero length, so that the first start happens
 * before any time is taken off. The captured log tells how many times a countdown has finished.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/effects/FakeCountdownTimer.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::FakeCountdownTimer;

namespace {

// Long frames keep the long runs short: an hour takes 10800 of them.
constexpr double kLongFrame = 1.0 / 3;  // seconds: the longest frame game time takes whole

struct FakeCountdownTimerTest : ::testing::Test {
    testing_support::TestWorld world;
    // Lives as long as the test, so finished lines add up over restarts.
    engine::LogCapture log;
    GameObject* holder = nullptr;
    FakeCountdownTimer* timer = nullptr;
    engine::Text* label = nullptr;

    void Build(float hours) {
        world.LoadScene(1, [&](engine::Scene&) {
            holder = &GameObject::Create("Offer");
            label = &holder->AddComponent<engine::Text>();
            timer = &holder->AddComponent<FakeCountdownTimer>();
            timer->startTimeInHours = hours;
            timer->timerText = label;
        });
    }
};

struct LabelCase {
    float hours;
    double after;  // seconds of game time
    const char* label;
};

struct FakeCountdownTimerLabelTest : FakeCountdownTimerTest, ::testing::WithParamInterface<LabelCase> {};

}  // namespace

TEST_P(FakeCountdownTimerLabelTest, ShowsWholeHoursAndFlooredMinutes) {
    const LabelCase c = GetParam();
    Build(c.hours);
    world.Frame(0);  // the first start writes the label
    world.RunFor(c.after, kLongFrame);
    EXPECT_EQ(label->text, c.label);
}

// Minutes are rounded down and hours are not wrapped at a day. For 1.5 hours less 61 s, 5339 s
// remain, which is 1 hour and 28.98 minutes, shown as 01H 28M. The last case runs 100 s past the
// end and must stay at zero.
INSTANTIATE_TEST_SUITE_P(Moments, FakeCountdownTimerLabelTest,
                         ::testing::Values(LabelCase{1, 0, "01H 00M"}, LabelCase{1, 1, "00H 59M"},
                                           LabelCase{1.5f, 0, "01H 30M"}, LabelCase{1.5f, 61, "01H 28M"},
                                           LabelCase{24, 0, "24H 00M"}, LabelCase{120, 0, "120H 00M"},
                                           LabelCase{0.25f, 0, "00H 15M"}, LabelCase{1, 3590, "00H 00M"},
                                           LabelCase{1, 3700, "00H 00M"}));

TEST_F(FakeCountdownTimerTest, AnHourEndsAtZeroAndFinishesOnce) {
    Build(1);
    world.Frame(0);
    EXPECT_TRUE(timer->isCountingDown);
    // Stops 5 s before the end and the next run goes 5 s beyond it, so small rounding over
    // thousands of frames cannot change the outcome.
    world.RunFor(3595, kLongFrame);
    EXPECT_TRUE(timer->isCountingDown);
    EXPECT_FALSE(log.Contains(FakeCountdownTimer::kFinishedLine));
    world.RunFor(10, kLongFrame);
    EXPECT_FALSE(timer->isCountingDown);
    EXPECT_EQ(timer->remainingTime, 0);
    EXPECT_EQ(label->text, "00H 00M");
    // A further minute at zero must not log the line again.
    world.RunFor(60, kLongFrame);
    EXPECT_EQ(log.Count(FakeCountdownTimer::kFinishedLine), 1u);
}

TEST_F(FakeCountdownTimerTest, CountsOnGameTimeOnlyWhileEnabled) {
    Build(1);
    world.Frame(0);
    engine::Time::SetTimeScale(0);
    world.RunFor(600, kLongFrame);
    EXPECT_EQ(label->text, "01H 00M");
    engine::Time::SetTimeScale(1);
    timer->SetEnabled(false);
    world.RunFor(600, kLongFrame);
    EXPECT_EQ(timer->remainingTime, 3600);
    timer->SetEnabled(true);
    // The 1200 s spent paused or disabled count for nothing, so 3600 - 600.5 = 2999.5 s remain,
    // just under 50 minutes. The extra half second keeps the result off the exact 50-minute edge,
    // where rounding could tip it either way.
    world.RunFor(600.5, kLongFrame);
    EXPECT_EQ(label->text, "00H 49M");
}

TEST_F(FakeCountdownTimerTest, RestartTimerCountsAgainFromTheNextFrame) {
    Build(0.01f);  // 36 s
    world.RunFor(40, kLongFrame);
    ASSERT_EQ(log.Count(FakeCountdownTimer::kFinishedLine), 1u);

    timer->RestartTimer(0.5f);
    EXPECT_EQ(timer->startTimeInHours, 0.5f);
    EXPECT_EQ(timer->remainingTime, 1800);
    EXPECT_TRUE(timer->isCountingDown);
    EXPECT_EQ(label->text, "00H 00M") << "the label follows on the next frame";
    world.Frame();
    // One frame takes the time just below 1800 s, and rounding down turns that into 29 minutes at
    // once.
    EXPECT_EQ(label->text, "00H 29M");
    world.RunFor(1801, kLongFrame);
    EXPECT_EQ(log.Count(FakeCountdownTimer::kFinishedLine), 2u);
}

TEST_F(FakeCountdownTimerTest, AZeroCountdownNeverFinishes) {
    // The label is still written, but a countdown with nothing to count must not report an end.
    Build(0);
    world.RunFor(5);
    EXPECT_EQ(label->text, "00H 00M");
    EXPECT_FALSE(log.Contains(FakeCountdownTimer::kFinishedLine));
}

TEST_F(FakeCountdownTimerTest, ALengthTheLabelCannotHoldShowsZeroAndNeverFinishes) {
    // Converting NaN or infinity to an integer is undefined in C++, so such lengths must be kept
    // out of the hour and minute arithmetic.
    for (const float hours :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Build(hours);
        world.Frame(0);
        EXPECT_EQ(label->text, "00H 00M") << hours;
        world.RunFor(5);
        EXPECT_EQ(label->text, "00H 00M") << hours;
        EXPECT_FALSE(log.Contains(FakeCountdownTimer::kFinishedLine)) << hours;
    }
}
