/*
 * Passes each component class to the registry as a template argument, which needs the full class
 * definition. A new component therefore takes both its header above and its own line in the
 * function.
 */
#include "game/vehicle/VehicleComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/vehicle/BreakableManager.h"
#include "game/vehicle/BreakableObject.h"
#include "game/vehicle/CollisionDetector.h"
#include "game/vehicle/HandleTyreGrip.h"
#include "game/vehicle/HurdleMovement.h"
#include "game/vehicle/PoliceCarSirenOn.h"

namespace game {

void RegisterVehicleComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<HandleTyreGrip>();
    registry.RegisterComponent<CollisionDetector>();
    registry.RegisterComponent<BreakableManager>();
    registry.RegisterComponent<BreakableObject>();
    registry.RegisterComponent<HurdleMovement>();
    registry.RegisterComponent<PoliceCarSirenOn>();
}

}  // namespace game
