#pragma once

#include <string_view>

#include "engine/core/Reflection.h"
#include "packages/vehicle/ProgramInput.h"

namespace packages::racing {

// A computer driver for a racer: holds the brake until the start signal, then steers for a
// point ahead on the racing line and eases off before bends. After its finish it brakes to a
// stop. Works on the Racer beside it; the race manager adds one to every opponent.
class RaceAI : public vehicle::ProgramInput {
public:
    static constexpr std::string_view TypeName = "RaceAI";

    float lookAhead = 9;             // metres ahead on the racing line at a standstill
    float lookAheadPerSpeed = 0.5f;  // extra metres per metre per second of speed
    float topSpeed = 80;             // kilometres per hour on straights
    float cornerSpeed = 35;          // kilometres per hour through a right-angle bend
    float brakingDistance = 30;      // metres ahead checked for bends
    float steerGain = 1.6f;          // steering per radian of heading error

    static void Reflect(engine::Reflector<RaceAI>& r);

    vehicle::VehicleInputs Drive(const vehicle::VehicleController& car) override;
};

}  // namespace packages::racing
