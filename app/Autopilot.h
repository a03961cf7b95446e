#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/SessionScript.h"

namespace citydrive_app {

// Plays as a player would, through the same actions a session script holds (so a recording of
// it replays exactly): it presses the buttons a player would press to get going, and drives the
// player's car on its controller towards the next checkpoint. It never moves anything itself.
class Autopilot {
public:
    using Act = std::function<void(const ScriptAction&)>;

    // Looks at the running game once per frame and acts through `act` (the caller stamps the
    // time). Does nothing while the application is in the background.
    void Step(double now, const Act& act);

private:
    void Press(double now, const Act& act);
    void Drive(double now, const Act& act);

    double nextPress_ = 0;  // real seconds: buttons are pressed at a human pace
    std::optional<ScriptAction> lastDrive_;
    double lastDriveAt_ = 0;
};

}  // namespace citydrive_app
