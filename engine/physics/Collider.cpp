#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Rigidbody is final, so its type record names it exactly: no dynamic_cast per component.
    const ComponentType* bodyType = &ComponentType::Of<Rigidbody>();
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (&c->type() != bodyType) continue;
            auto* body = static_cast<Rigidbody*>(c.get());
            if (body->world_) return body;
            break;
        }
    }
    return nullptr;
}

void Collider::Refresh() {
    if (world_) world_->Refresh(*this);
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <std::size_t N>
bool Plain(const std::array<float, N>& values) {
    for (float v : values)
        if (std::isnan(v)) return false;
    return true;
}

bool Plain(const Transform& t) {
    // A NaN carries through the sum; so does an infinity against another of the other sign, which
    // only sends that link through the full comparison.
    const Vector3& p = t.localPosition();
    const Quaternion& r = t.localRotation();
    const Vector3& s = t.localScale();
    return !std::isnan(p.x + p.y + p.z + r.x + r.y + r.z + r.w + s.x + s.y + s.z);
}

bool SamePose(const Transform& t, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return SameBits(position, t.localPosition()) && SameBits(rotation, t.localRotation()) &&
           SameBits(scale, t.localScale());
}

}  // namespace

void Collider::TakeSnapshot(const GameObject* stopAt) {
    std::size_t i = 0;
    for (const GameObject* o = &gameObject(); o && o != stopAt; o = o->parent(), ++i) {
        const Transform& t = o->transform();
        // A static's chain is checked by stamps, and only after a write of a watched transform.
        if (!stopAt) t.Watch();
        if (i < snapshot_.size()) {
            PoseLink& link = snapshot_[i];
            // A moved static is taken again each time it moves, mostly with the same parents.
            if (link.stamp == t.stamp()) continue;
            link = {o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale(), Plain(t)};
        } else {
            snapshot_.push_back(
                {o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale(), Plain(t)});
        }
    }
    snapshot_.erase(snapshot_.begin() + static_cast<std::ptrdiff_t>(i), snapshot_.end());
}

void Collider::NoteBuiltShape() {
    builtParams_ = shapeParams();
    builtParamsPlain_ = Plain(builtParams_);
}

bool Collider::ShapeAsBuilt() const {
    const ShapeParams now = shapeParams();
    if (builtParamsPlain_ && SameBits(now, builtParams_)) return true;
    return now == builtParams_;
}

bool Collider::PosesUntouched() const {
    // Stamps are never shared, so an equal one is the same Transform, unwritten: its parent too is
    // the one of the snapshot.
    const GameObject* o = &gameObject();
    for (const PoseLink& link : snapshot_) {
        if (!o || o->transform().stamp() != link.stamp) return false;
        o = o->parent();
    }
    return !o;
}

Collider::SnapshotChange Collider::CompareSnapshot(const GameObject* stopAt) const {
    std::size_t i = 0;
    SnapshotChange change = SnapshotChange::None;
    for (const GameObject* o = &gameObject(); o != stopAt; o = o->parent(), ++i) {
        if (!o || i >= snapshot_.size()) return SnapshotChange::Chain;
        const PoseLink& link = snapshot_[i];
        if (link.object != o) return SnapshotChange::Chain;
        const Transform& t = o->transform();
        // An unchanged stamp: nothing has written it since the snapshot.
        if (t.stamp() == link.stamp) continue;
        // Most links are untouched since the snapshot: their bits are the same, which settles it
        // unless a NaN is among them (a NaN equals nothing, so it counts as a change every time).
        if (link.plain && SamePose(t, link.localPosition, link.localRotation, link.localScale)) continue;
        if (!(link.localPosition == t.localPosition()) || !(link.localRotation == t.localRotation()) ||
            !(link.localScale == t.localScale()))
            change = SnapshotChange::Pose;
    }
    return i != snapshot_.size() ? SnapshotChange::Chain : change;
}

}  // namespace engine
