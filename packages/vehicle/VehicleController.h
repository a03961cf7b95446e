#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleInputs.h"

class btRaycastVehicle;
class btRigidBody;
class btDynamicsWorld;

namespace engine {
class Rigidbody;
}

namespace packages::vehicle {

// Which wheels the engine turns.
enum class DriveWheels { Rear, Front, All };

// A car on four raycast wheels. It needs a Rigidbody on its object (and a collider for the
// body). Inputs come from the player (PlayerInput) while player control is on, or from a
// program when one is set; with neither it holds no throttle, no brake and straight wheels.
class VehicleController : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "VehicleController";

    bool playerControl = true;
    engine::Ref<ProgramInput> program;

    // Wheel layout, in the car's axes relative to the body's origin; read when the wheels are
    // built (the first physics step with the car enabled).
    float wheelRadius = 0.34f;                  // metres
    float frontAxle = 1.3f;                     // metres forward
    float rearAxle = -1.25f;                    // metres forward (negative: behind)
    float axleHalfWidth = 0.78f;                // metres from the centre line to each wheel
    float wheelConnectionHeight = -0.05f;       // metres up, where each suspension is mounted
    float suspensionRestLength = 0.3f;          // metres
    float suspensionStiffness = 40;             // per second squared (Bullet's spring rate per mass)
    float suspensionDampingCompression = 3.5f;  // per second (Bullet damping per mass), squeezing
    float suspensionDampingRelaxation = 4.5f;   // per second, extending
    float frictionSlip = 2.2f;                  // tyre friction coefficient
    float rollInfluence = 0.08f;                // 0: rolling forces act at the axle, 1: at the contact

    DriveWheels driveWheels = DriveWheels::Rear;
    float maxEngineForce = 6000;  // newtons over all driven wheels
    float maxBrakeForce = 3000;   // newtons per wheel
    float handbrakeForce = 4500;  // newtons per rear wheel; locks them against the engine
    float maxSteerAngle = 32;     // degrees
    float steerSpeed = 5;         // per second: how fast the wheels follow steering
    float maxSpeed = 190;         // kilometres per hour
    float maxReverseSpeed = 35;   // kilometres per hour

    static void Reflect(engine::Reflector<VehicleController>& r);

    VehicleController();
    ~VehicleController() override;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

    void SetPlayerControl(bool on) { playerControl = on; }
    // Drives the car from `driver` (nullptr: back to the player).
    void SetProgram(ProgramInput* driver) { program = driver; }

    // The inputs of the last physics step.
    float throttleInput() const { return inputs_.throttle; }
    float brakeInput() const { return inputs_.brake; }
    float handbrakeInput() const { return inputs_.handbrake; }
    float steerInput() const { return inputs_.steering; }
    const VehicleInputs& inputs() const { return inputs_; }

    int direction() const { return direction_; }  // 1 forward, -1 reversing
    // Wheels touching the ground after the last physics step.
    int wheelsOnGround() const;
    bool groundContact() const { return wheelsOnGround() > 0; }
    float speed() const;                              // kilometres per hour, never negative
    float forwardSpeed() const;                       // metres per second, negative backwards
    float steerAngle() const { return steerAngle_; }  // degrees, positive to the right

    engine::Rigidbody* body() const;

private:
    class Action;
    class GroundRaycaster;

    VehicleInputs ReadInputs() const;
    // Builds the raycast vehicle on the current body when there is none or the body changed;
    // returns that body, or null when the car has no body to drive.
    engine::Rigidbody* EnsureVehicle();
    void RemoveVehicle();
    bool ChassisIsCurrent() const;
    void ApplyInputs(const engine::Rigidbody& rb, float dt);
    float ForwardSpeed(const engine::Rigidbody& rb) const;  // metres per second

    VehicleInputs inputs_;
    int direction_ = 1;
    float steerAngle_ = 0;  // degrees

    std::unique_ptr<GroundRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::unique_ptr<Action> action_;
    btRigidBody* chassis_ = nullptr;
    btDynamicsWorld* world_ = nullptr;  // where the action was added
};

}  // namespace packages::vehicle

template <>
struct engine::EnumNames<packages::vehicle::DriveWheels> {
    static constexpr std::array<std::string_view, 3> names{"Rear", "Front", "All"};
};
