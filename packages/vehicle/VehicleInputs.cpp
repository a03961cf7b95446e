/*
 * Builds a new value in the struct's field order, so the inputs it reads stay unchanged.
 */
#include "packages/vehicle/VehicleInputs.h"

#include <algorithm>

namespace packages::vehicle {

VehicleInputs VehicleInputs::Clamped() const {
    return {std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f),
            std::clamp(handbrake, 0.0f, 1.0f), std::clamp(steering, -1.0f, 1.0f)};
}

}  // namespace packages::vehicle
