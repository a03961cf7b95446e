#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;

    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    void Refresh();

protected:
    // `shapeFirst` and `shapeEnd` bound the derived class's shape fields (see shapeParams), so no
    // collider type can leave the check each step without them.
    Collider(const void* shapeFirst, const void* shapeEnd);

    // The shape in the collider's own frame with the object's world scale applied, centred on
    // its origin; the centre offset is given separately in unscaled local units.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const = 0;
    virtual Vector3 shapeCenter() const = 0;
    // Every field that shapes the volume, so a change can be noticed.
    using ShapeParams = std::array<float, 6>;
    virtual ShapeParams shapeParams() const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;

    struct PoseLink {
        const GameObject* object;
        std::uint64_t stamp;  // the Transform's, when taken
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
    };
    // The local poses from this object up to the root, or up to (not including) `stopAt`.
    void TakeSnapshot(const GameObject* stopAt);
    // Chain: the objects up the hierarchy are not those of the snapshot (reparented, or one
    // destroyed); Pose: the same objects, some local pose differs.
    enum class SnapshotChange : std::uint8_t { None, Pose, Chain };
    SnapshotChange CompareSnapshot(const GameObject* stopAt) const;
    // A static's snapshot taken again in the same walk that compares it: what CompareSnapshot
    // would have said, followed by TakeSnapshot.
    SnapshotChange RetakeSnapshot();
    // The shape's fields as they are now are noted as those it is built with; and whether they
    // still are.
    void NoteBuiltShape();
    bool ShapeAsBuilt() const;
    static constexpr std::size_t kShapeWordBytes = 16;
    // Whether the 16 bytes at a and at b are the same.
    static bool SameWord(const unsigned char* a, const unsigned char* b) {
        std::uint64_t x[2], y[2];
        std::memcpy(x, a, sizeof x);
        std::memcpy(y, b, sizeof y);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    // A static's quick checks, made every step for each of them: its shape's fields and trigger
    // switch are exactly as built or last placed; no Transform up to the root has been written
    // since the snapshot. False only means the full comparison must decide.
    bool ShapeUntouched() const {
        if (isTrigger != builtTrigger_ || !builtParamsPlain_) return false;
        // The fields' bytes as two 16-byte words, the second ending at the last byte (they
        // overlap for fewer than 32): fixed-size reads the compiler keeps in registers.
        const std::size_t tail = shapeFieldBytes_ - kShapeWordBytes;
        return SameWord(shapeFields_, builtFields_.data()) &&
               SameWord(shapeFields_ + tail, builtFields_.data() + tail);
    }
    bool PosesUntouched() const;
    bool SnapshotChanged(const GameObject* stopAt) const {
        return CompareSnapshot(stopAt) != SnapshotChange::None;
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
    bool builtParamsPlain_ = true;                // no NaN among them: the same bits mean equal values
    const unsigned char* shapeFields_ = nullptr;  // see the constructor
    std::uint8_t shapeFieldBytes_ = 0;
    std::array<unsigned char, 24> builtFields_{};  // the shape fields' bytes as built
    Vector3 builtScale_;                           // the lossy scale the shape was made for
    bool builtTrigger_ = false;
    std::vector<PoseLink> snapshot_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // for static colliders and a body's triggers
    // A body's trigger: its pose in the body's frame.
    Vector3 localPosition_;
    Quaternion localRotation_;
};

}  // namespace engine
