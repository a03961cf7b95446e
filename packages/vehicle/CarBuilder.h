#pragma once

#include "engine/core/GameObject.h"

namespace packages::vehicle {

class VehicleController;

// Gives `car` what a drivable car needs: a Rigidbody of `mass` kilograms, a box body and a
// controller with the default wheel layout. For cars made in code; content templates list the
// same three components.
VehicleController& AddCarComponents(engine::GameObject& car, float mass = 1200);

}  // namespace packages::vehicle
