#pragma once

namespace engine {
class ComponentRegistry;
}

namespace packages::vehicle {

// Makes this package's components known to content files by their type names.
void RegisterVehicleComponents(engine::ComponentRegistry& registry);

}  // namespace packages::vehicle
