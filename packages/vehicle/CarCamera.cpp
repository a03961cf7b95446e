/*
 * Moves the camera's object after its target car, once per frame in LateUpdate. A new target is
 * first snapped to; after that the third-person view glides towards the place ChasePosition gives,
 * while the first-person view is set rigidly every frame. Orbit input only changes two angles,
 * which ChasePosition adds to the view behind the car.
 */
#include "packages/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "packages/vehicle/ActiveVehicles.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::vehicle {

namespace {
constexpr float kMinPitch = -10;     // degrees
constexpr float kMaxPitch = 60;      // degrees
constexpr float kReturnSpeed = 120;  // degrees per second
constexpr float kLookHeight = 1;     // metres above the car's origin

// Brings an angle into -180 to 180, so that the view swings back the short way: 350 becomes -10.
// fmod keeps the sign of its input, hence both tests.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}
}  // namespace

void CarCamera::Reflect(engine::Reflector<CarCamera>& r) {
    r.Field("target", &CarCamera::target)
        .Field("followPlayerCar", &CarCamera::followPlayerCar)
        .Field("cameraMode", &CarCamera::cameraMode)
        .Field("useOrbitInTPSCameraMode", &CarCamera::useOrbitInTPSCameraMode)
        .Field("distance", &CarCamera::distance)
        .Field("height", &CarCamera::height)
        .Field("followSharpness", &CarCamera::followSharpness)
        .Field("orbitReturnDelay", &CarCamera::orbitReturnDelay)
        .Field("fpsOffset", &CarCamera::fpsOffset);
}

void CarCamera::SetTarget(VehicleController& car) {
    target = &car;
    orbitYaw_ = orbitPitch_ = 0;
    // Makes the next LateUpdate jump to the new car instead of gliding across the scene.
    snapped_ = false;
}

void CarCamera::Orbit(float yawDegrees, float pitchDegrees) {
    if (!useOrbitInTPSCameraMode || cameraMode != Mode::TPS) return;
    orbitYaw_ = WrapDegrees(orbitYaw_ + yawDegrees);
    orbitPitch_ = std::clamp(orbitPitch_ + pitchDegrees, kMinPitch, kMaxPitch);
    sinceOrbit_ = 0;
}

void CarCamera::LateUpdate() {
    // A destroyed target reads as empty too, so the search repeats each frame until a car turns
    // up.
    if (!target) {
        ActiveVehicles* active = followPlayerCar ? ActiveVehicles::Find() : nullptr;
        VehicleController* car = active ? active->PlayerControlled() : nullptr;
        if (!car) return;
        SetTarget(*car);
    }
    const float dt = engine::Time::deltaTime();
    if (!snapped_) {
        Snap();
        return;
    }
    if (cameraMode == Mode::FPS) {
        Snap();
        return;
    }
    sinceOrbit_ += dt;
    if (sinceOrbit_ > orbitReturnDelay) {
        // Both angles return at the same fixed rate, 2.4 degrees in a 0.02 second frame. An angle
        // within one step of zero is set to zero, or it would flip from side to side.
        const float step = kReturnSpeed * dt;
        orbitYaw_ = std::abs(orbitYaw_) <= step ? 0 : orbitYaw_ - std::copysign(step, orbitYaw_);
        orbitPitch_ = std::abs(orbitPitch_) <= step ? 0 : orbitPitch_ - std::copysign(step, orbitPitch_);
    }
    engine::Vector3 focus;
    const engine::Vector3 wanted = ChasePosition(focus);
    // The exponential makes the glide independent of the frame rate: two short frames cover as
    // much as one of their combined length. At sharpness 6 and 0.02 seconds, about 11 percent of
    // the way is covered.
    const float blend = 1 - std::exp(-followSharpness * dt);
    const engine::Vector3 position = engine::Vector3::Lerp(transform().position(), wanted, blend);
    // Aims from where the camera is now, not from where it wants to be, so the car stays centred
    // while the camera lags.
    transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(focus - position));
}

void CarCamera::Snap() {
    const engine::Transform& car = target->transform();
    snapped_ = true;
    if (cameraMode == Mode::FPS) {
        transform().SetPositionAndRotation(car.TransformPoint(fpsOffset), car.rotation());
        return;
    }
    engine::Vector3 focus;
    const engine::Vector3 position = ChasePosition(focus);
    transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(focus - position));
}

engine::Vector3 CarCamera::ChasePosition(engine::Vector3& focus) const {
    const engine::Transform& car = target->transform();
    // Only the car's heading is used, so its pitch and roll do not tilt the view.
    const engine::Quaternion view =
        engine::Quaternion::Euler(orbitPitch_, car.eulerAngles().y + orbitYaw_, 0);
    focus = car.position() + engine::Vector3::up() * kLookHeight;
    // The focus is already raised by kLookHeight, so that much comes off the height.
    return focus + view * engine::Vector3(0, height - kLookHeight, -distance);
}

}  // namespace packages::vehicle
