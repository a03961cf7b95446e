#pragma once

namespace citydrive_app {

// Registers every component the demo content names: the engine's, the packages', and the demo's
// own autopilot and run counter.
void RegisterDemoComponents();

}  // namespace citydrive_app
