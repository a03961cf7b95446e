/*
 * Registers the lane, car and traffic system types with the component registry it is given, so
 * call it before loading content that names them.
 */
#include "packages/traffic/TrafficComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/traffic/TrafficLane.h"
#include "packages/traffic/TrafficSystem.h"

namespace packages::traffic {

void RegisterTrafficComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<TrafficLane>();
    registry.RegisterComponent<TrafficCar>();
    registry.RegisterComponent<TrafficSystem>();
}

}  // namespace packages::traffic
