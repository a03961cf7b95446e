#pragma once

namespace citydrive_app {

// Registers every component type the shipped content may name on the current engine.
void RegisterGameComponents();

}  // namespace citydrive_app
