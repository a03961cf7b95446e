/*
 * Drives a Rigidbody from the shared CharacterInput in each physics step. FixedUpdate checks the
 * ground, turns the stick into a direction relative to the camera's yaw, moves the horizontal
 * velocity towards it and turns the body to match. SetRiding switches all of this off by making
 * the body kinematic, which FixedUpdate tests first.
 */
#include "packages/character/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/CharacterInput.h"

namespace packages::character {

void ThirdPersonCharacter::Reflect(engine::Reflector<ThirdPersonCharacter>& r) {
    r.Field("playerControl", &ThirdPersonCharacter::playerControl)
        .Field("walkSpeed", &ThirdPersonCharacter::walkSpeed)
        .Field("runSpeed", &ThirdPersonCharacter::runSpeed)
        .Field("acceleration", &ThirdPersonCharacter::acceleration)
        .Field("turnSpeed", &ThirdPersonCharacter::turnSpeed)
        .Field("jumpSpeed", &ThirdPersonCharacter::jumpSpeed)
        .Field("groundCheck", &ThirdPersonCharacter::groundCheck)
        .Field("characterCamera", &ThirdPersonCharacter::characterCamera);
}

void ThirdPersonCharacter::Awake() {
    // Upright always: the character turns itself, and only about the vertical.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->constraints |= engine::RigidbodyConstraints::FreezeRotation;
}

void ThirdPersonCharacter::SetRiding(bool riding) {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = riding;
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(!riding);
}

bool ThirdPersonCharacter::CheckGround() const {
    const auto* body = GetComponent<engine::Rigidbody>();
    const auto* capsule = GetComponent<engine::CapsuleCollider>();
    // Feet relative to the object's origin: a capsule centred at 0.9 and 1.8 tall gives 0. Without
    // a capsule the origin counts as the feet.
    const float footOffset = capsule ? capsule->center().y - capsule->height() / 2 : 0;
    // From a little above the feet, so that a foot resting on the ground still finds it.
    constexpr float kRise = 0.2f;  // metres
    const engine::Vector3 origin = transform().position() + engine::Vector3::up() * (footOffset + kRise);
    return engine::PhysicsWorld::Current()
        .Raycast(origin, engine::Vector3::down(), kRise + groundCheck, engine::QueryTriggers::Ignore, body)
        .has_value();
}

void ThirdPersonCharacter::FixedUpdate() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic || !body->isActiveAndEnabled()) {
        // Readers of groundSpeed() see a standstill during a ride, not the last walking speed.
        groundSpeed_ = 0;
        return;
    }
    const float dt = engine::Time::deltaTime();
    grounded_ = CheckGround();

    engine::Vector2 move;
    bool run = false, jump = false;
    if (playerControl) {
        CharacterInput& input = CharacterInput::Current();
        move = input.move;
        run = input.run;
        jump = input.jump;
    }
    // A half-pushed stick walks at half speed: (0.3, 0.4) gives 0.5. The cap keeps a diagonal (1,
    // 1), of length 1.41, from being faster than straight ahead.
    const float amount = std::min(std::sqrt(move.x * move.x + move.y * move.y), 1.0f);
    // Input is relative to the view: up on the stick walks away from the camera.
    const float viewYaw = characterCamera ? characterCamera->yaw() : 0;
    const engine::Quaternion view = engine::Quaternion::Euler(0, viewYaw, 0);
    const engine::Vector3 wish =
        amount > 0 ? (view * engine::Vector3(move.x, 0, move.y)).normalized() : engine::Vector3{};

    const engine::Vector3 velocity = body->velocity();
    const engine::Vector3 flat{velocity.x, 0, velocity.z};
    const engine::Vector3 target = wish * ((run ? runSpeed : walkSpeed) * amount);
    // At 18 m/s² a 0.02 s step changes the speed by at most 0.36 m/s, so reaching walking speed
    // takes seven steps. With no input the target is zero and the same limit brakes the character.
    const engine::Vector3 next = engine::Vector3::MoveTowards(flat, target, acceleration * dt);
    // Carried over unchanged unless a jump replaces it, so falling is left to the physics.
    float vertical = velocity.y;
    if (jump && grounded_) {
        vertical = jumpSpeed;
        // Cleared only once used: a jump requested in the air stays set and fires on the first
        // grounded step, unless whoever set it clears it before.
        CharacterInput::Current().jump = false;
    }
    body->SetVelocity({next.x, vertical, next.z});
    groundSpeed_ = next.magnitude();

    // Without input there is no direction to face, so the last facing is kept. At 540 degrees per
    // second, a 0.02 s step turns at most 10.8 degrees.
    if (amount > 0) {
        const engine::Quaternion facing = engine::Quaternion::LookRotation(wish);
        body->MoveRotation(engine::Quaternion::RotateTowards(body->rotation(), facing, turnSpeed * dt));
    }
}

}  // namespace packages::character
