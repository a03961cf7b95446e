#pragma once

namespace citydrive_app {

// SIGTERM and SIGINT ask the run to stop: the frame loop finishes its frame, then the application
// quits and saves. A second signal of either kind ends the process at once.
void InstallStopHandlers();
// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace citydrive_app
