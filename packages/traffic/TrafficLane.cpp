#include "packages/traffic/TrafficLane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace packages::traffic {

void TrafficLane::Reflect(engine::Reflector<TrafficLane>& r) {
    r.Field("waypoints", &TrafficLane::waypoints)
        .Field("loop", &TrafficLane::loop)
        .Field("speedLimit", &TrafficLane::speedLimit);
}

void TrafficLane::Rebuild() {
    points_.clear();
    cumulative_.clear();
    if (!waypoints.empty()) {
        for (const auto& w : waypoints)
            if (w) points_.push_back(w->position());
    } else {
        for (const auto& child : gameObject().children()) points_.push_back(child->transform().position());
    }
    if (loop && points_.size() >= 2) points_.push_back(points_.front());
    directions_.clear();
    facings_.clear();
    float total = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        engine::Vector3 direction;
        if (i > 0) {
            total += engine::Vector3::Distance(points_[i - 1], points_[i]);
            direction = (points_[i] - points_[i - 1]).normalized();
        }
        cumulative_.push_back(total);
        directions_.push_back(direction);
        facings_.push_back(engine::Quaternion::LookRotation(direction));
    }
}

float TrafficLane::Wrap(float distance) const {
    const float len = length();
    if (len <= 0) return 0;
    if (loop) {
        // Already on the lane, as nearly always: fmod would give it back unchanged.
        if (distance >= 0 && distance < len) return distance;
        distance = std::fmod(distance, len);
        return distance < 0 ? distance + len : distance;
    }
    return std::clamp(distance, 0.0f, len);
}

void TrafficLane::PoseAt(float distance, engine::Vector3& position, engine::Vector3& forward) const {
    engine::Quaternion facing;
    PoseAt(distance, position, forward, facing);
}

void TrafficLane::PoseAt(float distance, engine::Vector3& position, engine::Vector3& forward,
                         engine::Quaternion& facing) const {
    if (!valid()) {
        position = points_.empty() ? transform().position() : points_.front();
        forward = transform().forward();
        facing = engine::Quaternion::LookRotation(forward);
        return;
    }
    const float d = Wrap(distance);
    // First point whose cumulative distance passes d; the segment ends there.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    std::size_t end = std::clamp<std::size_t>(it - cumulative_.begin(), 1, points_.size() - 1);
    const std::size_t start = end - 1;
    const float segment = cumulative_[end] - cumulative_[start];
    const float t = segment > 0 ? (d - cumulative_[start]) / segment : 0;
    position = engine::Vector3::Lerp(points_[start], points_[end], t);
    forward = directions_[end];
    facing = facings_[end];
}

}  // namespace packages::traffic
