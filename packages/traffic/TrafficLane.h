#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace packages::traffic {

// One lane of the city: a line through waypoints that traffic follows in order. Without
// `waypoints` the lane's child objects are its waypoints, in order.
class TrafficLane : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "TrafficLane";

    std::vector<engine::Ref<engine::Transform>> waypoints;
    bool loop = true;       // from the last waypoint back to the first
    float speedLimit = 12;  // metres per second

    static void Reflect(engine::Reflector<TrafficLane>& r);

    // Reads the waypoints' world positions; call again after moving them.
    void Rebuild();
    float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
    bool valid() const { return points_.size() >= 2 && length() > 0; }
    // Position and travel direction at `distance` metres from the first waypoint (wrapped on a
    // loop, held at the ends otherwise).
    void PoseAt(float distance, engine::Vector3& position, engine::Vector3& forward) const;
    // The same, and `facing` is the rotation that looks along `forward` (identity where the lane
    // has no direction).
    void PoseAt(float distance, engine::Vector3& position, engine::Vector3& forward,
                engine::Quaternion& facing) const;
    float Wrap(float distance) const;

private:
    std::vector<engine::Vector3> points_;  // the closing point repeated at the end of a loop
    std::vector<float> cumulative_;        // metres from the first point to each point
    // Per segment (ending at point i, so index 0 is unused): its direction and the rotation
    // facing along it, worked out once instead of for every car every frame.
    std::vector<engine::Vector3> directions_;
    std::vector<engine::Quaternion> facings_;
};

}  // namespace packages::traffic
