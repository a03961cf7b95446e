#pragma once

#include <optional>

#include "engine/platform/DateTime.h"

namespace engine {

// The device's local date and time. Follows the system clock unless a fixed time is set; Advance
// moves either one, as a user changing the device clock would.
class LocalClock {
public:
    DateTime Now() const;

    void SetFixed(DateTime now) { fixed_ = now; }
    void UseRealTime() {
        fixed_.reset();
        offset_ = {};
    }
    void Advance(TimeSpan by);
    bool isFixed() const { return fixed_.has_value(); }

    // The system's local time, whatever this clock is set to.
    static DateTime RealNow();

private:
    std::optional<DateTime> fixed_;
    TimeSpan offset_;
};

}  // namespace engine
