/*
 * Exposes a traffic car's cruising speed and its acceleration and braking rates as named reflected
 * fields.
 */
#include "packages/traffic/TrafficCar.h"

namespace packages::traffic {

void TrafficCar::Reflect(engine::Reflector<TrafficCar>& r) {
    r.Field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .Field("acceleration", &TrafficCar::acceleration)
        .Field("deceleration", &TrafficCar::deceleration);
}

}  // namespace packages::traffic
