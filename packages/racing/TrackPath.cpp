#include "packages/racing/TrackPath.h"

#include <algorithm>
#include <cmath>

namespace packages::racing {

namespace {
engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}
}  // namespace

void TrackPath::Build(const std::vector<engine::Vector3>& waypoints) {
    points_ = waypoints;
    start_.clear();
    length_ = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        start_.push_back(length_);
        length_ += engine::Vector3::Distance(points_[i], points_[(i + 1) % points_.size()]);
    }
}

float TrackPath::Wrap(float distance) const {
    if (length_ <= 0) return 0;
    distance = std::fmod(distance, length_);
    return distance < 0 ? distance + length_ : distance;
}

TrackPath::Projection TrackPath::ProjectOnSegment(engine::Vector3 position, std::size_t segment) const {
    const engine::Vector3 a = points_[segment];
    const engine::Vector3 b = points_[(segment + 1) % points_.size()];
    const engine::Vector3 ab = Flat(b - a);
    const float abLength2 = ab.sqrMagnitude();
    float t = abLength2 > 0 ? engine::Vector3::Dot(Flat(position - a), ab) / abLength2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Vector3 closest = a + (b - a) * t;
    Projection p;
    p.segment = segment;
    p.distance = Wrap(start_[segment] + engine::Vector3::Distance(a, b) * t);
    p.lateral = Flat(position - closest).magnitude();
    return p;
}

TrackPath::Projection TrackPath::Project(engine::Vector3 position, std::size_t hint,
                                         std::size_t window) const {
    if (!valid()) return {};
    const std::size_t n = points_.size();
    Projection best = ProjectOnSegment(position, hint % n);
    for (std::size_t k = 1; k <= window; ++k) {
        for (std::size_t s : {(hint + k) % n, (hint + n - k % n) % n}) {
            const Projection p = ProjectOnSegment(position, s);
            if (p.lateral < best.lateral) best = p;
        }
    }
    return best;
}

TrackPath::Projection TrackPath::ProjectAnywhere(engine::Vector3 position) const {
    if (!valid()) return {};
    Projection best = ProjectOnSegment(position, 0);
    for (std::size_t s = 1; s < points_.size(); ++s) {
        const Projection p = ProjectOnSegment(position, s);
        if (p.lateral < best.lateral) best = p;
    }
    return best;
}

engine::Vector3 TrackPath::PointAt(float distance) const {
    if (!valid()) return points_.empty() ? engine::Vector3{} : points_.front();
    const float d = Wrap(distance);
    const auto it = std::upper_bound(start_.begin(), start_.end(), d);
    const std::size_t s = static_cast<std::size_t>(it - start_.begin()) - 1;
    const engine::Vector3 a = points_[s];
    const engine::Vector3 b = points_[(s + 1) % points_.size()];
    const float segment = engine::Vector3::Distance(a, b);
    return segment > 0 ? a + (b - a) * ((d - start_[s]) / segment) : a;
}

engine::Vector3 TrackPath::DirectionAt(float distance) const {
    if (!valid()) return engine::Vector3::forward();
    const float d = Wrap(distance);
    const auto it = std::upper_bound(start_.begin(), start_.end(), d);
    const std::size_t s = static_cast<std::size_t>(it - start_.begin()) - 1;
    return (points_[(s + 1) % points_.size()] - points_[s]).normalized();
}

}  // namespace packages::racing
