#pragma once

namespace citydrive_app {

// SIGTERM and SIGINT ask the run to stop: the frame loop finishes its frame, then the application
// quits and saves. Signals come in bursts (`timeout` and a shell's job control signal both the
// process and its group), so a repeat within `graceSeconds` of the first only asks again. A
// repeat after that ends the process at once, as that signal does by default, though never in
// the middle of a save: the store holds stop signals back while it writes.
void InstallStopHandlers(double graceSeconds = 2.0);
// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace citydrive_app
