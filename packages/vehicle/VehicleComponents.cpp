/*
 * Registers VehicleController, CarCamera and VehicleControlsOverlay with the given registry; a new
 * component type of this package needs its own line here.
 */
#include "packages/vehicle/VehicleComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleControlsOverlay.h"

namespace packages::vehicle {

void RegisterVehicleComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<VehicleController>();
    registry.RegisterComponent<CarCamera>();
    registry.RegisterComponent<VehicleControlsOverlay>();
}

}  // namespace packages::vehicle
