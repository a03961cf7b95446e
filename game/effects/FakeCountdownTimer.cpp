/*
 * Counts seconds down frame by frame and rewrites the label as it goes. Start turns the hours into
 * seconds, and Update takes each frame's delta time off them. The step that reaches zero clamps
 * the value, clears the running flag, redraws the label and only then calls OnTimerEnd, so the
 * finish is logged after the label is up to date.
 */
#include "game/effects/FakeCountdownTimer.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

namespace {
constexpr float kSecondsPerHour = 3600;
constexpr float kSecondsPerMinute = 60;

// floor(value) as an integer; a value the label cannot hold (NaN, beyond 64 bits) shows as 0.
std::int64_t FloorToWhole(float value) {
    const double whole = std::floor(static_cast<double>(value));
    // The limit sits a little below 2^63 (about 9.22e18), past which the cast would be undefined;
    // NaN fails the comparison and so also gives 0.
    return std::fabs(whole) < 9.0e18 ? static_cast<std::int64_t>(whole) : 0;
}
}  // namespace

void FakeCountdownTimer::Reflect(engine::Reflector<FakeCountdownTimer>& r) {
    r.Field("startTimeInHours", &FakeCountdownTimer::startTimeInHours)
        .Field("timerText", &FakeCountdownTimer::timerText)
        .Field("remainingTime", &FakeCountdownTimer::remainingTime)
        .Field("isCountingDown", &FakeCountdownTimer::isCountingDown)
        .Operation("RestartTimer", &FakeCountdownTimer::RestartTimer)
        .Operation("UpdateTimerDisplay", &FakeCountdownTimer::UpdateTimerDisplay)
        .Operation("OnTimerEnd", &FakeCountdownTimer::OnTimerEnd);
}

void FakeCountdownTimer::Start() {
    remainingTime = startTimeInHours * kSecondsPerHour;
    isCountingDown = true;
    UpdateTimerDisplay();
}

void FakeCountdownTimer::Update() {
    // A start of zero hours returns here on every frame, so OnTimerEnd is not called for it.
    if (!isCountingDown || remainingTime <= 0) return;
    remainingTime -= engine::Time::deltaTime();
    const bool finished = remainingTime <= 0;
    if (finished) {
        // Clamped before the redraw, because the floor of even a slightly negative time would be
        // -1 rather than 0.
        remainingTime = 0;
        isCountingDown = false;
    }
    UpdateTimerDisplay();
    if (finished) OnTimerEnd();
}

// Leaves the label alone; with a time above zero the next Update redraws it.
void FakeCountdownTimer::RestartTimer(float newTimeInHours) {
    startTimeInHours = newTimeInHours;
    remainingTime = newTimeInHours * kSecondsPerHour;
    isCountingDown = true;
}

void FakeCountdownTimer::UpdateTimerDisplay() {
    if (!timerText) return;
    const std::int64_t hours = FloorToWhole(remainingTime / kSecondsPerHour);
    // The remainder after whole hours gives the minutes: 5400 seconds is 1.5 hours, so 1, and 1800
    // left over is 30 minutes, shown as "01H 30M".
    const std::int64_t minutes = FloorToWhole(std::fmod(remainingTime, kSecondsPerHour) / kSecondsPerMinute);
    std::string& label = timerText->text;
    label.clear();
    engine::Format::AppendDigits(label, hours, 2);
    label += "H ";
    engine::Format::AppendDigits(label, minutes, 2);
    label += 'M';
}

void FakeCountdownTimer::OnTimerEnd() {
    engine::Log::Info(kFinishedLine);
}

}  // namespace game
