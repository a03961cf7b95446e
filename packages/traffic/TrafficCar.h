#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "packages/traffic/TrafficLane.h"

namespace packages::traffic {

// An ambient car that the traffic system moves along its lane. Disabled, it stands still.
class TrafficCar : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "TrafficCar";

    float cruiseSpeed = 10;  // metres per second
    float acceleration = 3;  // metres per second squared
    float deceleration = 8;  // metres per second squared

    static void Reflect(engine::Reflector<TrafficCar>& r);

    engine::Ref<TrafficLane> lane() const { return lane_; }
    float distance() const { return distance_; }  // metres along the lane
    float speed() const { return speed_; }        // metres per second

private:
    friend class TrafficSystem;
    engine::Ref<TrafficLane> lane_;
    float distance_ = 0;
    float speed_ = 0;
    std::size_t segment_ = 1;  // where on the lane it was last placed: the first place to look
};

}  // namespace packages::traffic
