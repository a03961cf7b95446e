#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale relative to the parent. World values are computed from the
// parent chain on request.
//
// The local values are written only through the setters (and reflection, which uses the same
// path), so every change is seen: each one moves the stamp, which is what physics compares to
// tell whether a static collider's chain moved.
class Transform final : public Component {
public:
    static constexpr std::string_view TypeName = "Transform";

    static void Reflect(Reflector<Transform>& r);

    const Vector3& localPosition() const { return localPosition_; }  // metres
    void SetLocalPosition(Vector3 local) {
        localPosition_ = local;
        Touch();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local) {
        localRotation_ = local;
        Touch();
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(Vector3 local) {
        localScale_ = local;
        Touch();
    }
    // Moves with every write of the local values and every change of parent, and is never the
    // same for two transforms of one program: an equal stamp means the same, untouched transform.
    std::uint64_t stamp() const { return stamp_; }
    // The stamp of the latest write anywhere, and of the latest write of a watched transform: one
    // that someone compares stamps of (physics, up the chains of static colliders). While the
    // latter stays below what a watcher last saw, none of those it watches has changed.
    static std::uint64_t lastStamp() { return lastStamp_; }
    static std::uint64_t lastWatchedStamp() { return lastWatchedStamp_; }
    void Watch() const { watched_ = true; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);
    Vector3 lossyScale() const;
    // position(), rotation() and lossyScale() in one walk up the parents, with the same results.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const;

    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Each angle in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const;
    // Moves this object under `parent` (nullptr: to the scene root). With worldPositionStays the
    // object keeps its world pose; otherwise it keeps its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    Transform* Find(std::string_view childName) const;

private:
    static std::uint64_t NextStamp() { return ++lastStamp_; }
    void Touch() {
        stamp_ = NextStamp();
        if (watched_) lastWatchedStamp_ = stamp_;
    }

    // One program-wide sequence, so a transform made where a destroyed one lived never takes
    // over its stamp.
    static inline std::uint64_t lastStamp_ = 0;
    static inline std::uint64_t lastWatchedStamp_ = 0;

    Vector3 localPosition_;
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    std::uint64_t stamp_ = NextStamp();
    mutable bool watched_ = false;
};

}  // namespace engine
