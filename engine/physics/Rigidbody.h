#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

class btCompoundShape;
class btRigidBody;
class btSphereShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, applied over the next step
    Acceleration,    // metres per second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes), as flags for Rigidbody::constraints.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

// A body moved by the physics step. Its shape is made of the enabled colliders on its object and
// on children that have no body of their own. Dynamic bodies write their pose to the Transform
// after every step; kinematic ones follow their Transform. Writing the Transform of a dynamic
// body (or of a parent) moves the body there at the next step, keeping its motion.
//
// The fields may be changed at any time; the next step applies them.
class Rigidbody final : public Behaviour {
public:
    float mass = 1;             // kilograms
    float drag = 0;             // per second: the speed lost is drag x speed x step
    float angularDrag = 0.05f;  // per second, likewise for turning
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;  // RigidbodyConstraints flags

    static void Reflect(Reflector<Rigidbody>& r);

    Rigidbody();
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;

    Vector3 velocity() const;  // metres per second
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 w);

    bool freezeRotation() const {
        return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool value);

    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (and its Transform) at once; its motion is cleared unless kept.
    void SetPosition(Vector3 p, bool keepMotion = false);
    void SetRotation(Quaternion q, bool keepMotion = false);
    // Moves the body during the next step: a kinematic body sweeps there, pushing what it meets;
    // a dynamic one is placed there and keeps its motion.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // World-space forces; ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Newton metres (or the rate change the mode names), world axes.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, full strength there and falling linearly to nothing at
    // `radius` (metres); a positive `upwardsModifier` lowers the point the push comes from, which
    // throws bodies upwards.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    // For packages that build on Bullet directly (the raycast vehicle). The pointer stays the same
    // for the component's whole life; it is in the world while the component is enabled.
    btRigidBody& bulletBody() const;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class ContactTracker;

    struct Applied {
        float mass = -1;
        float drag = -1;
        float angularDrag = -1;
        float step = -1;
        bool useGravity = false;
        bool isKinematic = false;
        int constraints = -1;
    };
    btRigidBody& EnsureBody() const;
    // Mass, gravity, drag and constraints onto the Bullet body; drag depends on the step length.
    void ApplySettings(float step);
    void ReadTransform(Vector3& position, Quaternion& rotation) const;
    // After a pose was set directly: drop the motion unless kept, and note the pose as written.
    void Teleported(btRigidBody& b, bool keepMotion);
    void WriteTransform();

    PhysicsWorld* world_ = nullptr;  // set while registered
    std::int32_t bodyIndex_ = -1;    // in the world's body list
    std::int32_t dirtyIndex_ = -1;   // in the world's list of bodies to build
    bool inWorld_ = false;
    Applied applied_;
    std::vector<Collider*> solids_;  // by child index of the compound
    std::vector<Collider*> triggers_;
    mutable std::unique_ptr<btCompoundShape> compound_;
    mutable std::unique_ptr<btSphereShape> placeholder_;  // the shape of a body without solids
    mutable std::unique_ptr<btRigidBody> body_;
    Vector3 writtenPosition_;  // the Transform's pose as the last step left it
    Quaternion writtenRotation_;
    bool hasWritten_ = false;
    bool hasMoveTarget_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    Vector3 pendingAngularAcceleration_;  // radians per second squared, for the next step
    Vector3 preStepVelocity_;
};

}  // namespace engine
