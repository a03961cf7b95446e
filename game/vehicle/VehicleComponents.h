#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the car and world-prop components known to content files by their type names.
void RegisterVehicleComponents(engine::ComponentRegistry& registry);

}  // namespace game
