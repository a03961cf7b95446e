#pragma once

#include <cstdio>

#include "app/FrameHost.h"
#include "app/Options.h"

namespace citydrive_app {

// How a run ends, as the process's exit status.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,    // the run could not do what it was asked (its scene, its save, its missions)
    kExitBadInput = 2,  // an option, the script, the content or the save folder cannot be used
};

// Runs the game headless from scene 0 through the frame loop, with a fixed frame delta and a
// simulated real clock: the script's and the autopilot's actions, the engine log with its
// clocks, then the saved store (if asked), the summary and the state hash. Problems are one
// line on `err`. Returns the exit status. With a `host`, the host paces the frames by its clock
// and shows them; everything else stays the same.
int RunHeadless(const AppOptions& options, std::FILE* out, std::FILE* err, FrameHost* host = nullptr);

}  // namespace citydrive_app
