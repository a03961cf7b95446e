#pragma once

// A session script: JSON lines, one action a line, each at a time "t" in seconds of the run's
// simulated real clock since launch. Lines are in time order; blank lines are skipped.
//
//   {"t": 0.5, "action": "press", "object": "AcceptButton"}
//   {"t": 1, "action": "call", "operation": "MainMenuManager.SelectMission", "arg": 2}
//   {"t": 2, "action": "drive", "throttle": 1, "brake": 0, "handbrake": 0, "steering": -0.3, "for": 4}
//   {"t": 2, "action": "walk", "x": 0, "y": 1, "run": true, "jump": false, "for": 3}
//   {"t": 8, "action": "pause"}              {"t": 20, "action": "resume"}
//   {"t": 21, "action": "network", "on": false}
//   {"t": 22, "action": "clock", "hours": 24}
//   {"t": 23, "action": "fill-rate", "value": 0.25}
//   {"t": 24, "action": "close-ad"}          {"t": 25, "action": "watch-ad"}
//   {"t": 30, "action": "quit"}

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"
#include "packages/vehicle/VehicleInputs.h"

namespace citydrive_app {

enum class ActionKind {
    Press,
    Call,
    Drive,
    Walk,
    Pause,
    Resume,
    Network,
    Clock,
    FillRate,
    CloseAd,
    WatchAd,
    Quit
};

// Two times closer than this are the same moment: a hand-written time ("t": 2) meets the frame
// whose clock, a sum of frame deltas, reads 1.9999999999.
inline constexpr double kTimeTolerance = 1e-6;

struct ScriptAction {
    double t = 0;  // simulated real seconds since launch
    ActionKind kind = ActionKind::Quit;
    std::string name;                        // press: the object; call: "Type.Operation"
    engine::OperationArgument argument;      // call: monostate when none is given
    packages::vehicle::VehicleInputs drive;  // drive
    engine::Vector2 move;                    // walk: x right, y forwards, -1..1
    bool run = false;                        // walk
    bool jump = false;                       // walk
    double duration = 0;                     // drive, walk: seconds the inputs are held
    bool on = true;                          // network
    double value = 0;                        // clock: hours forward; fill-rate: 0 to 1
};

// A line that cannot be used; the message names the file and the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line's action. Throws ScriptError (without a place) naming what does not fit.
ScriptAction ParseScriptLine(std::string_view line);
// The line that ParseScriptLine reads back as the same action.
std::string FormatScriptLine(const ScriptAction& action);

// The bounds on what a script file may hold, so that no file can take the run's memory or keep
// it going for days. A recording of an hour's autopilot play is well under a megabyte.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxScriptLineBytes = std::size_t{64} << 10;
// The latest time a script may name when the run is given no length of its own, seconds.
inline constexpr double kLongestScript = 3600;

// Every action of the file, in order. Throws ScriptError "FILE:LINE: ..." for the first bad line
// (one longer than kMaxScriptLineBytes, earlier than the one before it or later than `lastTime`,
// the seconds the run lasts), or naming the file when it cannot be read, is not a regular file
// or is larger than kMaxScriptBytes.
std::vector<ScriptAction> ReadScript(const std::filesystem::path& file, double lastTime = kLongestScript);

}  // namespace citydrive_app
