#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

// A label counting a number of hours down on game time, shown as hours and whole minutes
// ("01H 00M"); seconds are never shown. It counts only while enabled.
class FakeCountdownTimer : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "FakeCountdownTimer";
    static constexpr std::string_view kFinishedLine = "Timer Finished!";

    float startTimeInHours = 1;  // hours
    engine::Ref<engine::Text> timerText;
    float remainingTime = 0;  // seconds
    bool isCountingDown = false;

    static void Reflect(engine::Reflector<FakeCountdownTimer>& r);

    void Start() override;
    void Update() override;

    // Counts `newTimeInHours` hours down from the next frame on.
    void RestartTimer(float newTimeInHours);
    void UpdateTimerDisplay();
    void OnTimerEnd();
};

}  // namespace game
