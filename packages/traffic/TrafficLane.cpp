#include "packages/traffic/TrafficLane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"

namespace packages::traffic {

namespace {
bool Plain(float f) {
    return std::isfinite(f) && !(f == 0 && std::signbit(f));
}

bool Plain(engine::Vector3 v) {
    return Plain(v.x) && Plain(v.y) && Plain(v.z);
}
}  // namespace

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
    // A point between two plain ones (finite, no negative zero, a finite step apart) is plain too.
    plainPoints_ = true;
    for (std::size_t i = 0; i < points_.size(); ++i)
        plainPoints_ = plainPoints_ && Plain(points_[i]) && (i == 0 || Plain(points_[i] - points_[i - 1]));
    localFacings_.assign(points_.size(), engine::Quaternion::identity());
    localKnown_.assign(points_.size(), 0);
}

float TrafficLane::WrapOnto(float distance) const {
    const float len = length();
    if (len <= 0) return 0;
    if (loop) {
        distance = std::fmod(distance, len);
        return distance < 0 ? distance + len : distance;
    }
    return std::clamp(distance, 0.0f, len);
}

inline std::size_t TrafficLane::SegmentAt(float distance, std::size_t hint) const {
    const std::size_t last = points_.size() - 1;
    // The segment is the first point whose cumulative distance passes `distance`: the hint when
    // the points before it do not pass it and it does, else the next segment, else a search.
    for (std::size_t end = hint; end <= hint + 1 && end <= last; ++end)
        if (end >= 1 && cumulative_[end - 1] <= distance && distance < cumulative_[end]) return end;
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    return std::clamp<std::size_t>(it - cumulative_.begin(), 1, last);
}

inline engine::Vector3 TrafficLane::PointOn(std::size_t segment, float distance) const {
    const std::size_t start = segment - 1;
    const float span = cumulative_[segment] - cumulative_[start];
    const float t = span > 0 ? (distance - cumulative_[start]) / span : 0;
    return engine::Vector3::Lerp(points_[start], points_[segment], t);
}

inline void TrafficLane::Face(engine::Transform& car, std::size_t segment,
                              engine::Quaternion parentRotation) const {
    // Rotations that differ only in the sign of a zero convert differently, so they are told apart.
    if (!engine::SameBits(parentRotation, localParent_)) {
        localParent_ = parentRotation;
        std::fill(localKnown_.begin(), localKnown_.end(), 0);
    }
    if (localKnown_[segment]) {
        car.SetLocalRotation(localFacings_[segment]);
        return;
    }
    car.SetRotation(facings_[segment]);
    localFacings_[segment] = car.localRotation();
    localKnown_[segment] = 1;
}

void TrafficLane::Place(engine::Transform& car, float distance, std::size_t& segment,
                        const Parent& parent) const {
    const float d = Wrap(distance);
    segment = SegmentAt(d, segment);
    const engine::Vector3 point = PointOn(segment, d);
    // SetPosition under a plain parent works the point through an identity, which changes no
    // finite value but a negative zero; plain points have none, and no point between them has.
    if (parent.plain && plainPoints_)
        car.SetLocalPosition(point);
    else
        car.SetPosition(point);
    if (directions_[segment].sqrMagnitude() > 0) Face(car, segment, parent.rotation);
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
    const std::size_t end = SegmentAt(d, 0);
    position = PointOn(end, d);
    forward = directions_[end];
    facing = facings_[end];
}

}  // namespace packages::traffic
