#pragma once

#include <string>

#include "engine/core/Reflection.h"

namespace game {

// One car of the car selection, filled in by the scene. Its position in the lists is the car's
// index, shared with the city's list of spawnable cars.
struct CarStats {
    std::string carName;
    float speed = 0;         // 0 to 100
    float acceleration = 0;  // 0 to 100
    float handling = 0;      // 0 to 100
    bool unlockedByDefault = false;
    int coinPrice = 0;  // coins

    static void Reflect(engine::Reflector<CarStats>& r) {
        r.Field("carName", &CarStats::carName)
            .Field("speed", &CarStats::speed)
            .Field("acceleration", &CarStats::acceleration)
            .Field("handling", &CarStats::handling)
            .Field("unlockedByDefault", &CarStats::unlockedByDefault)
            .Field("coinPrice", &CarStats::coinPrice);
    }
};

}  // namespace game
