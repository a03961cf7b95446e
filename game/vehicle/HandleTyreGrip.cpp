#include "game/vehicle/HandleTyreGrip.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void HandleTyreGrip::Reflect(engine::Reflector<HandleTyreGrip>& r) {
    r.Field("unstableTime", &HandleTyreGrip::unstableTime)
        .Field("airTime", &HandleTyreGrip::airTime)
        .Field("tiresOnGround", &HandleTyreGrip::tiresOnGround)
        .Field("xVel", &HandleTyreGrip::xVel)
        .Field("tireGrip", &HandleTyreGrip::tireGrip)
        .Field("downforce", &HandleTyreGrip::downforce)
        .Field("zVel", &HandleTyreGrip::zVel);
}

void HandleTyreGrip::Start() {
    xVel = 0;
    zVel = 0;
}

void HandleTyreGrip::FixedUpdate() {
    engine::Rigidbody* body = body_.get();
    if (!body) {
        body = GetComponent<engine::Rigidbody>();
        if (!body) return;
        body_ = body;
    }
    // Inside a physics step the frame time is the step length; both forces carry it as a factor
    // on purpose, although the body applies a force over the whole step anyway.
    const float dt = engine::Time::deltaTime();
    const engine::Quaternion rotation = transform().rotation();
    const engine::Vector3 local = rotation.inverse() * body->velocity();
    xVel = local.x;
    zVel = local.z;
    const engine::Vector3 right = rotation * engine::Vector3::right();
    const engine::Vector3 up = rotation * engine::Vector3::up();
    body->AddForce(right * xVel * (tireGrip * kGripFactor) * dt, engine::ForceMode::Force);
    body->AddForce(up * (std::abs(zVel) * -downforce) * dt, engine::ForceMode::Force);
}

}  // namespace game
