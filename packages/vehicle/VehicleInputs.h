#pragma once

namespace packages::vehicle {

// What a driver asks of a car in one step. Throttle, brake and handbrake are 0..1; steering is
// -1 (full left) .. 1 (full right).
struct VehicleInputs {
    float throttle = 0;
    float brake = 0;
    float handbrake = 0;
    float steering = 0;

    // Each value clamped to its range.
    VehicleInputs Clamped() const;
};

}  // namespace packages::vehicle
