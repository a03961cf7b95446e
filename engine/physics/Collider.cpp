/*
 * Ties a collider to the physics world while it is enabled, and tells that world cheaply whether
 * the collider has changed since it was built. Shape changes are found by a stamp first and by
 * value only after a write. Pose changes are found against a snapshot of the local poses up the
 * hierarchy, which ends below the body for a body's collider and at the root for a static one. The
 * two kinds of snapshot share one vector, so each must be compared with the method that matches
 * how it was taken.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldPose.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Leaving goes through the stored world, not PhysicsWorld::Current(), so it reaches the world
    // this collider is registered in.
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest object up the hierarchy whose first body is in the world owns this collider.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        Rigidbody* body = o->GetComponent<Rigidbody>();
        // A body that is not in a world is passed over and the search goes on to the parents.
        if (body && body->world_) return body;
    }
    return nullptr;
}

void Collider::Refresh() {
    if (world_) world_->Refresh(*this);
}

void Collider::TakeSnapshot(const GameObject& body) {
    std::size_t i = 0;
    for (const GameObject* o = &gameObject(); o && o != &body; o = o->parent(), ++i) {
        const Transform& t = o->transform();
        if (i < snapshot_.size()) {
            PoseLink& link = snapshot_[i];
            // Taken again at each build of the body, mostly with the same parents.
            if (link.stamp == t.stamp()) continue;
            link = {o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale()};
        } else {
            snapshot_.push_back({o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale()});
        }
    }
    // Links left over from a longer chain go; with an unchanged depth this erases nothing.
    snapshot_.erase(snapshot_.begin() + static_cast<std::ptrdiff_t>(i), snapshot_.end());
}

Collider::SnapshotChange Collider::RetakeSnapshot() {
    std::size_t i = 0;
    SnapshotChange change = SnapshotChange::None;
    for (const GameObject* o = &gameObject(); o; o = o->parent(), ++i) {
        const Transform& t = o->transform();
        t.Watch();
        if (i >= snapshot_.size()) {
            snapshot_.push_back({o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale()});
            change = SnapshotChange::Chain;
            continue;
        }
        PoseLink& link = snapshot_[i];
        if (link.stamp == t.stamp()) continue;
        // Chain outranks Pose: once a different object is found, later links cannot lower the
        // result, because Pose is set only from None.
        if (link.object != o)
            change = SnapshotChange::Chain;
        else if (change == SnapshotChange::None &&
                 (!(link.localPosition == t.localPosition()) || !(link.localRotation == t.localRotation()) ||
                  !(link.localScale == t.localScale())))
            change = SnapshotChange::Pose;
        // Stored even when the values are equal, so that the new stamp lets the next walk skip
        // this link.
        link = {o, t.stamp(), t.localPosition(), t.localRotation(), t.localScale()};
    }
    // The chain got shorter: with three links stored and the object now a root, i is 1 and two
    // links are dropped.
    if (i != snapshot_.size()) {
        snapshot_.erase(snapshot_.begin() + static_cast<std::ptrdiff_t>(i), snapshot_.end());
        change = SnapshotChange::Chain;
    }
    return change;
}

// Needs a snapshot with at least one link, since the composition reads link 0 and the last one.
void Collider::SnapshotWorldPose(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const {
    ComposeWorldPose(
        snapshot_.size(),
        [&](std::size_t i) {
            const PoseLink& link = snapshot_[i];
            return LocalPoseRef{link.localPosition, link.localRotation, link.localScale};
        },
        position, rotation, lossyScale);
}

void Collider::NoteBuiltShape() {
    builtParams_ = shapeParams();
    builtTrigger_ = isTrigger_;
    builtShapeStamp_ = shapeStamp_;
}

bool Collider::Reshaped() {
    if (!ShapeWritten()) return false;
    if (isTrigger_ != builtTrigger_ || !(shapeParams() == builtParams_)) return true;
    // The values are back to the built ones, so the stamp catches up and the next call returns
    // early. On a real difference it stays behind, and the answer remains true until
    // NoteBuiltShape.
    builtShapeStamp_ = shapeStamp_;
    return false;
}

bool Collider::PosesUntouched() const {
    // Stamps are never shared, so an equal one is the same Transform, unwritten: its parent too is
    // the one of the snapshot.
    const GameObject* o = &gameObject();
    for (const PoseLink& link : snapshot_) {
        if (!o || o->transform().stamp() != link.stamp) return false;
        o = o->parent();
    }
    // The chain must end where the snapshot does. A body's snapshot stops short of the root, so it
    // never passes here.
    return !o;
}

Collider::SnapshotChange Collider::CompareSnapshot(const GameObject& body) const {
    std::size_t i = 0;
    SnapshotChange change = SnapshotChange::None;
    for (const GameObject* o = &gameObject(); o != &body; o = o->parent(), ++i) {
        // Running out of parents before meeting the body means the collider no longer hangs under
        // it.
        if (!o || i >= snapshot_.size()) return SnapshotChange::Chain;
        const PoseLink& link = snapshot_[i];
        if (link.object != o) return SnapshotChange::Chain;
        const Transform& t = o->transform();
        // An unchanged stamp: nothing has written it since the snapshot. A written one may hold
        // the same values again (a NaN equals nothing, so it counts as a change).
        if (t.stamp() == link.stamp) continue;
        if (!(link.localPosition == t.localPosition()) || !(link.localRotation == t.localRotation()) ||
            !(link.localScale == t.localScale()))
            change = SnapshotChange::Pose;
    }
    return i != snapshot_.size() ? SnapshotChange::Chain : change;
}

}  // namespace engine
