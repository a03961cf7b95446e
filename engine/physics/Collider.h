#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;

// A solid or trigger volume. Without a Rigidbody on its object or a parent it is static: it stays
// where its Transform puts it and is met only by bodies. With one, it is part of the nearest such
// body. A disabled collider takes part in nothing.
//
// Changes to isTrigger, to a shape's fields or to the Transforms up the hierarchy take effect at
// the next physics step; Refresh() applies them at once.
//
// The trigger switch and the shape fields are written only through setters (and reflection, which
// calls the same hook), so every change is seen: each moves the shape stamp, which is what physics
// compares to tell whether a collider's volume may have changed since it was built.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) {
        isTrigger_ = trigger;
        TouchShape();
    }
    // Where the shape's centre lies in the object's frame: metres, local, every shape has one.
    const Vector3& center() const { return center_; }
    void SetCenter(Vector3 center) {
        center_ = center;
        TouchShape();
    }

    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    void Refresh();

protected:
    Collider();  // out of line: the members' Bullet types are complete only there

    // For every write of isTrigger_, center_ or a derived class's shape field, its reflection's too.
    void TouchShape() { shapeStamp_ = ++lastShapeStamp_; }

    // Reflected by each collider type, among its own fields.
    bool isTrigger_ = false;
    Vector3 center_;

    // The shape in the collider's own frame with the object's world scale applied, centred on
    // its origin; the centre offset (center_) is applied separately in unscaled local units.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const = 0;
    // Every field that shapes the volume, so a change can be noticed.
    using ShapeParams = std::array<float, 6>;
    virtual ShapeParams shapeParams() const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;

    // The latest stamp given out, by a write or to a new collider: while it stays what the world
    // last saw, no collider's volume has changed.
    static std::uint64_t lastShapeStamp() { return lastShapeStamp_; }

    struct PoseLink {
        const GameObject* object;
        std::uint64_t stamp;  // the Transform's, when taken
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
    };
    // A body's collider: the local poses from this object up to (not including) the body's.
    void TakeSnapshot(const GameObject& body);
    // Chain: the objects up the hierarchy are not those of the snapshot (reparented, or one
    // destroyed); Pose: the same objects, some local pose differs.
    enum class SnapshotChange : std::uint8_t { None, Pose, Chain };
    SnapshotChange CompareSnapshot(const GameObject& body) const;
    // A static's snapshot, up to the root, taken again in the same walk that compares it with the
    // one before: what changed since then. Its Transforms are watched from then on.
    SnapshotChange RetakeSnapshot();
    // The world pose from a static's snapshot, as Transform::GetWorldPose gives it while no
    // Transform up the chain has been written since the snapshot: a placement right after
    // RetakeSnapshot need not walk up the parents again.
    void SnapshotWorldPose(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const;
    // The shape's fields and trigger switch as they are now are those it is built with.
    void NoteBuiltShape();
    // Whether the trigger switch or a shape field has been written since the shape was built or
    // last found as built.
    bool ShapeWritten() const { return shapeStamp_ != builtShapeStamp_; }
    // Whether the trigger switch or the shape's fields differ from those it was built with: judged
    // by value only after a write (a NaN equals nothing, so it counts as a change), and a write of
    // the values it was built with is not judged again.
    bool Reshaped();
    // No Transform up to the root has been written since the snapshot.
    bool PosesUntouched() const;
    bool SnapshotChanged(const GameObject& body) const {
        return CompareSnapshot(body) != SnapshotChange::None;
    }

    enum class Role : std::uint8_t { None, Static, StaticTrigger, BodySolid, BodyTrigger };

    PhysicsWorld* world_ = nullptr;  // set while registered
    Rigidbody* owner_ = nullptr;     // the body this collider was built into
    Role role_ = Role::None;
    std::int32_t dirtyIndex_ = -1;   // in the world's list of colliders to build
    bool moving_ = false;            // a static that has moved once; checked every step
    std::int32_t staticIndex_ = -1;  // in the world's static list
    std::int32_t movingIndex_ = -1;  // in the world's moving-static list
    std::int32_t partIndex_ = -1;    // child index in the owner's compound shape
    ShapeParams builtParams_{};
    std::uint64_t builtShapeStamp_ = 0;  // shapeStamp_ when built, or when last found as built
    Vector3 builtScale_;                 // the lossy scale the shape was made for
    bool builtTrigger_ = false;
    std::vector<PoseLink> snapshot_;
    // One program-wide sequence, so a collider made where a destroyed one lived never takes over
    // its stamp.
    static inline std::uint64_t lastShapeStamp_ = 0;
    // Moves with every write of the trigger switch or a shape field, and is never the same for two
    // colliders: an equal stamp means the same, unwritten volume.
    std::uint64_t shapeStamp_ = ++lastShapeStamp_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // for static colliders and a body's triggers
    // A body's trigger: its pose in the body's frame.
    Vector3 localPosition_;
    Quaternion localRotation_;
};

}  // namespace engine
