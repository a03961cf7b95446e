#pragma once

namespace citydrive_app {

// Registers the demo scene (build index 0) on the current engine: a car that drives a loop of
// waypoints on game time and logs each lap, and a counter of runs kept in the settings store.
void RegisterDemoScene();

}  // namespace citydrive_app
