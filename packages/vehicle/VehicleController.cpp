#include "packages/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/ActiveVehicles.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/WheelGroundFilter.h"

namespace packages::vehicle {

namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr float kGearChangeSpeed = 0.5f;        // metres per second: below it brake means reverse
constexpr float kRollingResistance = 120;       // newtons per wheel with no pedal pressed
constexpr float kHighSpeedSteerShare = 0.4f;    // share of the steering angle left at top speed
constexpr float kSpringForceCap = 30;           // newtons per kilogram of car on each wheel
constexpr int kFrontLeft = 0, kFrontRight = 1;  // wheel indices; the rear pair follows
}  // namespace

// Finds the ground under a wheel: the nearest solid collider that is not the car itself.
// Triggers (checkpoints, sensors) are looked through; each candidate is tested exactly. Between
// two Clear() calls the tree must stand still, as it does through one vehicle update.
class VehicleController::GroundRaycaster final : public btVehicleRaycaster {
public:
    // `reach`: metres between the farthest two wheels.
    GroundRaycaster(btDynamicsWorld& world, const btCollisionObject& self, btScalar reach)
        : filter_(self), wheels_(*world.getBroadphase(), reach) {}

    // Forgets what the wheel rays gathered: the tree changes between vehicle updates.
    void Clear() { wheels_.Clear(); }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const auto nearest = wheels_.Cast(from, to, filter_);
        if (!nearest) return nullptr;
        const engine::ObjectRayHit& hit = nearest->hit;
        result.m_distFraction = hit.fraction;
        result.m_hitPointInWorld = from + (to - from) * hit.fraction;
        result.m_hitNormalInWorld = btVector3(hit.normal[0], hit.normal[1], hit.normal[2]);
        return const_cast<btCollisionObject*>(nearest->object);
    }

private:
    WheelGroundFilter filter_;
    engine::BroadphaseRays wheels_;  // the four rays of one update, cast close together
};

// Steps the raycast vehicle only while its chassis is still the controller's body: a body that
// was switched off or rebuilt since the last check must not be touched. The wheel rays of one
// update share the leaves gathered for the first of them; the next update gathers afresh.
class VehicleController::Action final : public btActionInterface {
public:
    explicit Action(VehicleController& owner) : owner_(owner) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (!owner_.vehicle_ || !owner_.ChassisIsCurrent()) return;
        owner_.raycaster_->Clear();
        owner_.vehicle_->updateAction(world, step);
        owner_.raycaster_->Clear();
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    VehicleController& owner_;
};

void VehicleController::Reflect(engine::Reflector<VehicleController>& r) {
    r.Field("playerControl", &VehicleController::playerControl)
        .Field("program", &VehicleController::program)
        .Field("wheelRadius", &VehicleController::wheelRadius)
        .Field("frontAxle", &VehicleController::frontAxle)
        .Field("rearAxle", &VehicleController::rearAxle)
        .Field("axleHalfWidth", &VehicleController::axleHalfWidth)
        .Field("wheelConnectionHeight", &VehicleController::wheelConnectionHeight)
        .Field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .Field("suspensionDampingCompression", &VehicleController::suspensionDampingCompression)
        .Field("suspensionDampingRelaxation", &VehicleController::suspensionDampingRelaxation)
        .Field("frictionSlip", &VehicleController::frictionSlip)
        .Field("rollInfluence", &VehicleController::rollInfluence)
        .Field("driveWheels", &VehicleController::driveWheels)
        .Field("maxEngineForce", &VehicleController::maxEngineForce)
        .Field("maxBrakeForce", &VehicleController::maxBrakeForce)
        .Field("handbrakeForce", &VehicleController::handbrakeForce)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("steerSpeed", &VehicleController::steerSpeed)
        .Field("maxSpeed", &VehicleController::maxSpeed)
        .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Operation("SetPlayerControl", &VehicleController::SetPlayerControl);
}

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
    RemoveVehicle();
}

void VehicleController::OnEnable() {
    ActiveVehicles::Current().Add(*this);
}

void VehicleController::OnDisable() {
    if (ActiveVehicles* active = ActiveVehicles::Find()) active->Remove(*this);
    RemoveVehicle();
    inputs_ = {};
}

engine::Rigidbody* VehicleController::body() const {
    return GetComponent<engine::Rigidbody>();
}

bool VehicleController::ChassisIsCurrent() const {
    const engine::Rigidbody* rb = body();
    return rb && rb->isActiveAndEnabled() && &rb->bulletBody() == chassis_;
}

VehicleInputs VehicleController::ReadInputs() const {
    if (ProgramInput* driver = program.get()) return driver->Drive(*this).Clamped();
    if (playerControl) return PlayerInput::Current().inputs.Clamped();
    return {};
}

engine::Rigidbody* VehicleController::EnsureVehicle() {
    engine::Rigidbody* rb = body();
    btRigidBody* chassis = rb && rb->isActiveAndEnabled() ? &rb->bulletBody() : nullptr;
    if (!chassis) {
        RemoveVehicle();
        return nullptr;
    }
    if (vehicle_ && chassis == chassis_) return rb;
    RemoveVehicle();

    btDynamicsWorld* world = &engine::PhysicsWorld::Current().bulletWorld();
    raycaster_ = std::make_unique<GroundRaycaster>(*world, *chassis,
                                                   std::hypot(2 * axleHalfWidth, frontAxle - rearAxle));
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionDampingCompression;
    tuning.m_suspensionDamping = suspensionDampingRelaxation;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);

    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const struct {
        float x, z;
        bool front;
    } wheels[] = {{-axleHalfWidth, frontAxle, true},
                  {axleHalfWidth, frontAxle, true},
                  {-axleHalfWidth, rearAxle, false},
                  {axleHalfWidth, rearAxle, false}};
    for (const auto& w : wheels) {
        btWheelInfo& info = vehicle_->addWheel(btVector3(w.x, wheelConnectionHeight, w.z), down, axle,
                                               suspensionRestLength, wheelRadius, tuning, w.front);
        info.m_rollInfluence = rollInfluence;
        info.m_wheelsDampingCompression = suspensionDampingCompression;
        info.m_wheelsDampingRelaxation = suspensionDampingRelaxation;
    }
    chassis->setActivationState(DISABLE_DEACTIVATION);
    chassis_ = chassis;
    action_ = std::make_unique<Action>(*this);
    world->addAction(action_.get());
    world_ = world;
    return rb;
}

void VehicleController::RemoveVehicle() {
    if (world_ && action_) world_->removeAction(action_.get());
    world_ = nullptr;
    action_.reset();
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

void VehicleController::FixedUpdate() {
    inputs_ = ReadInputs();
    // The body is looked up once a step and handed on.
    engine::Rigidbody* rb = EnsureVehicle();
    if (!rb) return;
    // Bullet's default spring cap suits a light car; let a heavy one land from a jump.
    const float maxSpringForce = kSpringForceCap * std::max(rb->mass, 1.0f);
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        vehicle_->getWheelInfo(i).m_maxSuspensionForce = maxSpringForce;
    // A sleeping chassis would take no wheel impulses, and the Rigidbody puts it back into the
    // sleeping cycle whenever it applies its settings.
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    ApplyInputs(*rb, engine::Time::deltaTime());
}

void VehicleController::ApplyInputs(const engine::Rigidbody& rb, float dt) {
    const float forward = ForwardSpeed(rb);
    const float kmh = std::abs(forward) * kKmhPerMs;

    // Brake at (nearly) a standstill selects reverse; throttle selects forward again.
    if (direction_ == 1 && inputs_.brake > 0 && inputs_.throttle == 0 && forward < kGearChangeSpeed)
        direction_ = -1;
    else if (direction_ == -1 && inputs_.throttle > 0 && forward > -kGearChangeSpeed)
        direction_ = 1;

    float drive = 0, brake = 0;  // drive in newtons over the driven wheels; brake in newtons per wheel
    if (direction_ == 1) {
        if (kmh < maxSpeed || forward < 0) drive = inputs_.throttle * maxEngineForce;
        brake = inputs_.brake * maxBrakeForce;
    } else {
        if (kmh < maxReverseSpeed || forward > 0) drive = -inputs_.brake * maxEngineForce * 0.6f;
        brake = inputs_.throttle * maxBrakeForce;
    }
    if (drive == 0 && brake == 0) brake = kRollingResistance;

    const bool frontDriven = driveWheels != DriveWheels::Rear;
    const bool rearDriven = driveWheels != DriveWheels::Front;
    const float perWheel = drive / ((frontDriven ? 2.0f : 0.0f) + (rearDriven ? 2.0f : 0.0f));
    const float handbrake = inputs_.handbrake * handbrakeForce;
    for (int i = 0; i < 4; ++i) {
        const bool front = i == kFrontLeft || i == kFrontRight;
        const float wheelBrake = brake + (front ? 0 : handbrake);
        // Bullet ignores a wheel's brake while the engine drives it, so a held handbrake cuts the
        // drive to the wheels it locks.
        const bool driven = (front ? frontDriven : rearDriven) && (front || handbrake == 0);
        vehicle_->applyEngineForce(driven ? perWheel : 0, i);
        // Bullet takes a brake as the largest impulse per step, so it scales with the step length.
        vehicle_->setBrake(wheelBrake * dt, i);
    }

    const float limit = maxSteerAngle * (1 - (1 - kHighSpeedSteerShare) * std::min(kmh / maxSpeed, 1.0f));
    const float wanted = inputs_.steering * limit;
    const float step = steerSpeed * maxSteerAngle * dt;
    steerAngle_ = std::abs(wanted - steerAngle_) <= step
                      ? wanted
                      : steerAngle_ + std::copysign(step, wanted - steerAngle_);
    const float radians = steerAngle_ * std::numbers::pi_v<float> / 180;
    vehicle_->setSteeringValue(radians, kFrontLeft);
    vehicle_->setSteeringValue(radians, kFrontRight);
}

float VehicleController::forwardSpeed() const {
    const engine::Rigidbody* rb = body();
    return rb ? ForwardSpeed(*rb) : 0;
}

float VehicleController::ForwardSpeed(const engine::Rigidbody& rb) const {
    return engine::Vector3::Dot(rb.velocity(), transform().forward());
}

float VehicleController::speed() const {
    const engine::Rigidbody* rb = body();
    return rb ? rb->velocity().magnitude() * kKmhPerMs : 0;
}

int VehicleController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

}  // namespace packages::vehicle
