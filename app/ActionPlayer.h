#pragma once

#include <optional>

#include "app/SessionScript.h"
#include "engine/platform/DateTime.h"

namespace engine {
class Engine;
}

namespace citydrive_app {

// Carries out session actions on a running engine as the device and its user would: presses,
// bound calls, held driving and walking inputs, going to the background and back, the network,
// the local clock and the simulated ad network.
class ActionPlayer {
public:
    // `launchTime` is the device's local time at launch; its clock then runs with the simulated
    // real clock, plus whatever the clock actions move it forward by.
    ActionPlayer(engine::Engine& engine, engine::DateTime launchTime);

    // Carries out `action` at `now`, simulated real seconds since launch.
    void Apply(const ScriptAction& action, double now);
    // Before each frame: sets the device clock to `now` and lets go of held inputs whose time has
    // run out.
    void Tick(double now);

private:
    engine::Engine& engine_;
    engine::DateTime launchTime_;
    engine::TimeSpan clockMovedBy_;
    std::optional<double> driveUntil_;  // real seconds
    std::optional<double> walkUntil_;   // real seconds
};

}  // namespace citydrive_app
