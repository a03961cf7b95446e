/*
 * Ties a component's fields and Transform to a Bullet rigid body, which is made by the first call
 * that needs it and then kept. ApplySettings turns the fields into Bullet's mass, damping, gravity
 * and axis locks, and the force and velocity methods act on the body directly. Poses pass both
 * ways between body and Transform, and the last one agreed on is remembered so that a move made
 * elsewhere shows as a difference. Setting a pose acts at once, while MovePosition and
 * MoveRotation only record a target.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Bullet treats a mass of zero as immovable, so a zero or negative field is raised to this to keep
// the body dynamic.
constexpr float kMinMass = 1e-6f;            // kilograms
constexpr float kPlaceholderRadius = 0.05f;  // metres; the inertia of a body without solids

// Bullet damps by (1 - d)^step; the drag fields take away drag x speed x step each step.
float DampingFor(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    // The factor for one step is raised to 1 / step because Bullet raises it to step again. Drag 1
    // at 0.02 s keeps 1 / 1.02 = 0.98 of the speed each step, which takes a damping of about 0.63.
    const float keep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

// Bullet multiplies motion by these factors axis by axis: freezing only y gives (1, 0, 1).
btVector3 Factor(int constraints, int xFlag, int yFlag, int zFlag) {
    return {(constraints & xFlag) ? 0.0f : 1.0f, (constraints & yFlag) ? 0.0f : 1.0f,
            (constraints & zFlag) ? 0.0f : 1.0f};
}

}  // namespace

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

Rigidbody::Rigidbody() = default;

// The world lists bodies by raw pointer, so this one has to leave before it is gone.
Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

btRigidBody& Rigidbody::EnsureBody() const {
    if (!body_) {
        compound_ = std::make_unique<btCompoundShape>();
        placeholder_ = std::make_unique<btSphereShape>(kPlaceholderRadius);
        // No motion state is passed, so Bullet moves no Transform itself; ReadTransform and
        // WriteTransform carry the poses.
        btRigidBody::btRigidBodyConstructionInfo info(std::max(mass, kMinMass), nullptr, placeholder_.get());
        body_ = std::make_unique<btRigidBody>(info);
        body_->setUserIndex(PhysicsWorld::kBodyTag);
        body_->setUserPointer(const_cast<Rigidbody*>(this));
        Vector3 p;
        Quaternion q;
        ReadTransform(p, q);
        body_->setWorldTransform(ToBullet(p, q));
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
        // ApplySettings calls EnsureBody again, which ends there only because body_ is already
        // set.
        const_cast<Rigidbody*>(this)->ApplySettings(world_ ? world_->lastStep_ : 0.02f);
    }
    return *body_;
}

// Pushes every field to Bullet, whatever changed, and wakes a dynamic body. Mass comes before
// gravity because setGravity multiplies the acceleration by the mass the body has at that moment.
void Rigidbody::ApplySettings(float step) {
    btRigidBody& b = EnsureBody();
    const bool usesCompound = b.getCollisionShape() == compound_.get() && compound_->getNumChildShapes() > 0;
    const float m = std::max(mass, kMinMass);
    if (isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one must stay among the moving ones.
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Without solids the small sphere supplies the inertia, as an empty compound has no extent
        // to take it from: 0.4 x 1000 kg x 0.05 squared gives 1.
        btVector3 inertia(0, 0, 0);
        if (usesCompound)
            compound_->calculateLocalInertia(m, inertia);
        else
            placeholder_->calculateLocalInertia(m, inertia);
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(m, inertia);
        // Only a forced change leaves DISABLE_DEACTIVATION; setActivationState, which activate()
        // uses, ignores the request. Without this a body that was once kinematic would never
        // sleep.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    if (useGravity && !isKinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    } else {
        // The flag stops Bullet's world from giving the body its own gravity when the body is
        // added to it.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setDamping(DampingFor(drag, step), DampingFor(angularDrag, step));
    b.setLinearFactor(Factor(constraints, RigidbodyConstraints::FreezePositionX,
                             RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ));
    b.setAngularFactor(Factor(constraints, RigidbodyConstraints::FreezeRotationX,
                              RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ));
    // The world-space inertia still reflects the old mass properties until it is recomputed from
    // the new ones and the current rotation.
    b.updateInertiaTensor();
    applied_ = {mass, drag, angularDrag, step, useGravity, isKinematic, constraints};
}

void Rigidbody::ReadTransform(Vector3& p, Quaternion& q) const {
    const Transform& t = transform();
    p = t.position();
    q = t.rotation();
}

// Needs an existing body, as it reads body_ without going through EnsureBody.
void Rigidbody::WriteTransform() {
    const btTransform& w = body_->getWorldTransform();
    Transform& t = transform();
    t.SetPositionAndRotation(FromBullet(w.getOrigin()), FromBullet(w.getRotation()));
    // Kept as read back, so the next step can tell whether anyone else moved the Transform.
    ReadTransform(writtenPosition_, writtenRotation_);
    hasWritten_ = true;
}

Vector3 Rigidbody::velocity() const {
    return FromBullet(EnsureBody().getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
    btRigidBody& b = EnsureBody();
    b.setLinearVelocity(ToBullet(v));
    // A zero velocity leaves a sleeping body asleep.
    if (v.sqrMagnitude() > 0) b.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return FromBullet(EnsureBody().getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    btRigidBody& b = EnsureBody();
    b.setAngularVelocity(ToBullet(w));
    if (w.sqrMagnitude() > 0) b.activate(true);
}

void Rigidbody::SetFreezeRotation(bool value) {
    if (value)
        constraints |= RigidbodyConstraints::FreezeRotation;
    else
        constraints &= ~RigidbodyConstraints::FreezeRotation;
    // Reuses the step length last applied, since damping depends on it; 0.02 s stands in before
    // any.
    ApplySettings(applied_.step > 0 ? applied_.step : 0.02f);
}

// The Bullet body's position, which can differ from the Transform's until the two are
// synchronised.
Vector3 Rigidbody::position() const {
    return FromBullet(EnsureBody().getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    return FromBullet(EnsureBody().getWorldTransform().getRotation());
}

// Finishes a pose change already made to both body and Transform: drops any recorded move target,
// which would otherwise outlive the jump, and takes the new pose as the one last written.
void Rigidbody::Teleported(btRigidBody& b, bool keepMotion) {
    if (!keepMotion) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        pendingAngularAcceleration_ = Vector3::zero();
    }
    hasMoveTarget_ = false;
    ReadTransform(writtenPosition_, writtenRotation_);
    hasWritten_ = true;
    if (!isKinematic) b.activate(true);
    if (world_) world_->Moved(*this);
}

void Rigidbody::SetPosition(Vector3 p, bool keepMotion) {
    btRigidBody& b = EnsureBody();
    btTransform w = b.getWorldTransform();
    w.setOrigin(ToBullet(p));
    b.setWorldTransform(w);
    // The interpolation pose jumps too, because Bullet derives a kinematic body's velocity from
    // the difference between the two.
    b.setInterpolationWorldTransform(w);
    transform().SetPosition(p);
    Teleported(b, keepMotion);
}

void Rigidbody::SetRotation(Quaternion q, bool keepMotion) {
    btRigidBody& b = EnsureBody();
    btTransform w = b.getWorldTransform();
    w.setRotation(ToBullet(q.normalized()));
    b.setWorldTransform(w);
    b.setInterpolationWorldTransform(w);
    transform().SetRotation(q);
    Teleported(b, keepMotion);
}

void Rigidbody::MovePosition(Vector3 p) {
    // The first call fills in the other half of the target from the current pose, so moving and
    // rotating before the same step combine in either order.
    if (!hasMoveTarget_) moveRotation_ = rotation();
    movePosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!hasMoveTarget_) movePosition_ = position();
    moveRotation_ = q.normalized();
    hasMoveTarget_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& b = EnsureBody();
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Scaled by mass so that Bullet's division cancels it: 2 m/s² on 1000 kg is a force of
            // 2000 N, or 0.04 m/s over a 0.02 s step.
            b.applyCentralForce(f * std::max(mass, kMinMass));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the axis locks, so the linear factor is applied by hand.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& b = EnsureBody();
    // Bullet wants the offset from the centre of mass, in world axes; a force off that centre also
    // adds spin.
    const btVector3 rel = ToBullet(worldPoint) - b.getCenterOfMassPosition();
    const btVector3 f = ToBullet(force);
    const float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(f * m, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(f * m, rel);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& b = EnsureBody();
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Angular acceleration becomes torque through the inertia, not the mass, so it is
            // summed apart from Bullet's own torques.
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float radius,
                                  float upwardsModifier, ForceMode mode) {
    const Vector3 p = position();
    const float distance = Vector3::Distance(p, explosionPosition);
    if (radius > 0 && distance > radius) return;
    // Falls linearly to zero at the radius: 1000 at 5 m of a 10 m radius gives 500. A radius of
    // zero or less means no limit and no falloff.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    Vector3 from = explosionPosition;
    // Lowering the origin tilts the push upwards without changing the falloff: a body 5 m to the
    // side, with a modifier of 5, is pushed at 45 degrees.
    from.y -= upwardsModifier;
    Vector3 direction = (p - from).normalized();
    // A body exactly at the lowered origin has no direction away from it, so it goes straight up.
    if (direction.sqrMagnitude() == 0) direction = Vector3::up();
    AddForce(direction * (explosionForce * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    // Asks without creating a body; with none yet, the answer is false.
    return body_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    EnsureBody().activate(true);
}

btRigidBody& Rigidbody::bulletBody() const {
    return EnsureBody();
}

}  // namespace engine
