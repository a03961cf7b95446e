#pragma once

#include "engine/core/Behaviour.h"
#include "packages/vehicle/VehicleInputs.h"

namespace packages::vehicle {

class VehicleController;

// A program that drives a car (an autopilot, a race opponent). A car given one takes its
// inputs from it on every physics step, whatever its player-control switch says.
class ProgramInput : public engine::Behaviour {
public:
    virtual VehicleInputs Drive(const VehicleController& car) = 0;
};

}  // namespace packages::vehicle
