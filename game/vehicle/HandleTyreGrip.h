#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Extra tyre grip and downforce for a car, on top of whatever its controller does: every physics
// step it pushes against the car's sideways slide and along the car's own down axis in
// proportion to its forward or backward speed. It acts whenever it is enabled, driven or not.
class HandleTyreGrip : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "HandleTyreGrip";
    // The grip constant, exactly as tuned; with the step length it makes 700 N per m/s of slide
    // at the default grip and a 0.005 s step.
    static constexpr float kGripFactor = -140;

    float unstableTime = 0;
    float airTime = 0;
    std::int32_t tiresOnGround = 0;
    float xVel = 0;  // metres per second, towards the car's right, at the last physics step
    float tireGrip = 1000;
    float downforce = 55000;
    float zVel = 0;  // metres per second, forwards, at the last physics step

    static void Reflect(engine::Reflector<HandleTyreGrip>& r);

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> body_;
};

}  // namespace game
