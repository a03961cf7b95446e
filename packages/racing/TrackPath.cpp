/*
 * Turns waypoints into a closed circuit and converts between world positions and metres along it.
 * Build fills the per-segment tables that the queries read, so it must run first and again when
 * waypoints change. Projection compares segments by their ground-plane distance, then measures the
 * winner; point and direction lookups wrap the distance and search the segment starts.
 */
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
    segmentLength_.clear();
    direction_.clear();
    length_ = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const engine::Vector3 a = points_[i];
        // The modulo joins the last waypoint back to the first, so there are as many segments as
        // points.
        const engine::Vector3 b = points_[(i + 1) % points_.size()];
        start_.push_back(length_);
        segmentLength_.push_back(engine::Vector3::Distance(a, b));
        direction_.push_back((b - a).normalized());
        length_ += segmentLength_.back();
    }
}

float TrackPath::Wrap(float distance) const {
    if (length_ <= 0) return 0;
    // Within a lap of the line, fmod's exact result is the number itself or one subtraction
    // (exact there too), so the common case skips the library call.
    if (distance >= 0 && distance < length_) return distance;
    if (distance >= length_ && distance < 2 * length_) return distance - length_;
    // fmod keeps the sign of its input: on a 100 m lap, -105 becomes -5, then 95.
    distance = std::fmod(distance, length_);
    return distance < 0 ? distance + length_ : distance;
}

TrackPath::Beside TrackPath::BesideSegment(engine::Vector3 position, std::size_t segment) const {
    const engine::Vector3 a = points_[segment];
    const engine::Vector3 b = points_[(segment + 1) % points_.size()];
    const engine::Vector3 ab = Flat(b - a);
    const float abLength2 = ab.sqrMagnitude();
    // Height is left out, so a car in the air projects as it would on the ground. A segment with
    // no ground length uses its start.
    float t = abLength2 > 0 ? engine::Vector3::Dot(Flat(position - a), ab) / abLength2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Vector3 closest = a + (b - a) * t;
    return {segment, t, Flat(position - closest).magnitude()};
}

TrackPath::Projection TrackPath::Measured(const Beside& beside) const {
    Projection p;
    p.segment = beside.segment;
    // The end of the last segment equals the full length, which Wrap turns into 0.
    p.distance = Wrap(start_[beside.segment] + segmentLength_[beside.segment] * beside.t);
    p.lateral = beside.lateral;
    return p;
}

std::size_t TrackPath::SegmentAt(float distance) const {
    // With starts 0, 10 and 30, distance 10 finds 30 and steps back to segment 1. The first start
    // is 0, so a wrapped distance never steps before the beginning.
    const auto it = std::upper_bound(start_.begin(), start_.end(), distance);
    return static_cast<std::size_t>(it - start_.begin()) - 1;
}

TrackPath::Projection TrackPath::Project(engine::Vector3 position, std::size_t hint,
                                         std::size_t window) const {
    if (!valid()) return {};
    const std::size_t n = points_.size();
    // Only the nearest segment is measured along the line.
    Beside best = BesideSegment(position, hint % n);
    for (std::size_t k = 1; k <= window; ++k) {
        // Looks k segments ahead and behind; adding n before subtracting keeps the unsigned index
        // from going below zero.
        for (std::size_t s : {(hint + k) % n, (hint + n - k % n) % n}) {
            const Beside b = BesideSegment(position, s);
            // On a tie the earlier candidate stays, so the hint's own segment wins.
            if (b.lateral < best.lateral) best = b;
        }
    }
    return Measured(best);
}

TrackPath::Projection TrackPath::ProjectAnywhere(engine::Vector3 position) const {
    if (!valid()) return {};
    Beside best = BesideSegment(position, 0);
    for (std::size_t s = 1; s < points_.size(); ++s) {
        const Beside b = BesideSegment(position, s);
        if (b.lateral < best.lateral) best = b;
    }
    return Measured(best);
}

engine::Vector3 TrackPath::PointAt(float distance) const {
    if (!valid()) return points_.empty() ? engine::Vector3{} : points_.front();
    const float d = Wrap(distance);
    const std::size_t s = SegmentAt(d);
    const engine::Vector3 a = points_[s];
    const engine::Vector3 b = points_[(s + 1) % points_.size()];
    const float segment = segmentLength_[s];
    return segment > 0 ? a + (b - a) * ((d - start_[s]) / segment) : a;
}

engine::Vector3 TrackPath::DirectionAt(float distance) const {
    if (!valid()) return engine::Vector3::forward();
    return direction_[SegmentAt(Wrap(distance))];
}

}  // namespace packages::racing
