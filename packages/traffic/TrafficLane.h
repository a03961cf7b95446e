#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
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
    float Wrap(float distance) const {
        // Already on a loop, as nearly always: fmod would give it back unchanged.
        if (loop && distance >= 0 && distance < length()) return distance;
        return WrapOnto(distance);
    }

    // How the parent of the cars to place stands, read once a frame. Cars under one parent share
    // their local rotation per segment; under a plain parent (a root at the origin, unturned and
    // unscaled) a car's local position is its world position.
    struct Parent {
        engine::Quaternion rotation;  // world rotation
        bool plain = false;
    };
    // On a valid lane: places `car`, a child of `parent`, `distance` metres along, as
    // SetPosition and SetRotation with PoseAt's pose would. `segment` is where to look first (a
    // car stays on a segment for many frames) and is left where the car now is.
    void Place(engine::Transform& car, float distance, std::size_t& segment, const Parent& parent) const;

private:
    std::vector<engine::Vector3> points_;  // the closing point repeated at the end of a loop
    std::vector<float> cumulative_;        // metres from the first point to each point
    // Per segment (ending at point i, so index 0 is unused): its direction and the rotation
    // facing along it, worked out once instead of for every car every frame.
    std::vector<engine::Vector3> directions_;
    std::vector<engine::Quaternion> facings_;
    bool plainPoints_ = false;  // every point finite, with no negative zero, as are their differences
    // The facings as local rotations under a parent turned by `localParent_`; `localKnown_` says
    // which segments have theirs. Forgotten when another parent rotation asks or the lane is rebuilt.
    mutable engine::Quaternion localParent_;
    mutable std::vector<engine::Quaternion> localFacings_;
    mutable std::vector<char> localKnown_;

    float WrapOnto(float distance) const;
    // The segment that holds `distance` (as Wrap gives it back), named by the point ending it.
    std::size_t SegmentAt(float distance, std::size_t hint) const;
    engine::Vector3 PointOn(std::size_t segment, float distance) const;
    void Face(engine::Transform& car, std::size_t segment, engine::Quaternion parentRotation) const;
};

}  // namespace packages::traffic
