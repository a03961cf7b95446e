#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Vector3.h"

namespace packages::racing {

// The racing line of a circuit: a closed line through the track's waypoints, measured in
// metres from the first waypoint (the start and finish line).
class TrackPath {
public:
    void Build(const std::vector<engine::Vector3>& waypoints);
    bool valid() const { return points_.size() >= 3 && length_ > 0; }
    float length() const { return length_; }  // metres
    std::size_t segmentCount() const { return points_.size(); }

    struct Projection {
        float distance = 0;       // metres along the line, in [0, length)
        std::size_t segment = 0;  // the segment the point lies beside
        float lateral = 0;        // metres from the line in the ground plane
    };
    // Nearest point of the line to `position`, looking only at segments near `hint` (the last
    // known segment) so that a racer is never moved to a far part of a twisting track.
    Projection Project(engine::Vector3 position, std::size_t hint, std::size_t window = 3) const;
    Projection ProjectAnywhere(engine::Vector3 position) const;

    engine::Vector3 PointAt(float distance) const;
    engine::Vector3 DirectionAt(float distance) const;
    float Wrap(float distance) const;

private:
    // Where `position` falls beside a segment, before it is measured along the line.
    struct Beside {
        std::size_t segment = 0;
        float t = 0;        // share of the segment, in [0, 1]
        float lateral = 0;  // metres from the line in the ground plane
    };
    Beside BesideSegment(engine::Vector3 position, std::size_t segment) const;
    Projection Measured(const Beside& beside) const;
    std::size_t SegmentAt(float distance) const;  // `distance` already wrapped

    std::vector<engine::Vector3> points_;
    // Per segment, kept from Build since every racer reads them every step.
    std::vector<float> start_;                // metres from the first point to the segment's start
    std::vector<float> segmentLength_;        // metres
    std::vector<engine::Vector3> direction_;  // unit vector from the segment's start to its end
    float length_ = 0;
};

}  // namespace packages::racing
