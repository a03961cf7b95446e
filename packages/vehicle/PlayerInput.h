#pragma once

#include "engine/core/EngineSystem.h"
#include "packages/vehicle/VehicleInputs.h"

namespace packages::vehicle {

// The player's driving input of the running engine: set by the front end (keys, pads, the
// on-screen controls) or by a test, read by every car under player control.
class PlayerInput final : public engine::EngineSystem {
public:
    VehicleInputs inputs;

    static PlayerInput& Current();
    static void Set(const VehicleInputs& inputs) { Current().inputs = inputs; }
};

}  // namespace packages::vehicle
