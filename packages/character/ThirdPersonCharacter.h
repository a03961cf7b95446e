#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "packages/character/CharacterCamera.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace packages::character {

// The on-foot player: walks or runs where the input points (relative to its camera), turns to
// face its way and jumps. It needs a Rigidbody and a CapsuleCollider on its object. Made
// kinematic (riding in a car), it leaves its body alone and goes wherever its parent takes it.
class ThirdPersonCharacter : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "ThirdPersonCharacter";

    bool playerControl = true;
    float walkSpeed = 2.2f;     // metres per second
    float runSpeed = 5.5f;      // metres per second
    float acceleration = 18;    // metres per second squared, along the ground
    float turnSpeed = 540;      // degrees per second
    float jumpSpeed = 4.5f;     // metres per second, upwards
    float groundCheck = 0.15f;  // metres below the feet that still count as standing
    engine::Ref<CharacterCamera> characterCamera;

    static void Reflect(engine::Reflector<ThirdPersonCharacter>& r);

    void Awake() override;
    void FixedUpdate() override;

    // Hands the character over to a ride (kinematic, collider off) or back to its own feet.
    void SetRiding(bool riding);

    bool isGrounded() const { return grounded_; }
    float groundSpeed() const { return groundSpeed_; }  // metres per second

private:
    bool CheckGround() const;

    bool grounded_ = false;
    float groundSpeed_ = 0;
};

}  // namespace packages::character
