#pragma once

namespace citydrive_app {

// Registers the demo's components for content files: a car that drives a loop of waypoints on
// game time and logs each lap, and a counter of runs kept in the settings store.
void RegisterDemoComponents();

}  // namespace citydrive_app
