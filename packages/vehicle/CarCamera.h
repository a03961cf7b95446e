#pragma once

#include <array>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"

namespace packages::vehicle {

class VehicleController;

// The driving camera: follows its target car from behind (third-person mode) or from the
// driver's seat. Without a target (none set, or the one set was destroyed) it takes the car under
// the player's control, when `followPlayerCar` is on and there is one, so a spawned car is followed
// once the player drives it. With `useOrbitInTPSCameraMode` the third-person view can be turned
// around the car by orbit input and drifts back behind it when the input stops. It moves its own
// object; a camera component beside it does the viewing.
class CarCamera : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CarCamera";

    enum class Mode { TPS, FPS };

    engine::Ref<VehicleController> target;
    bool followPlayerCar = true;
    Mode cameraMode = Mode::TPS;
    bool useOrbitInTPSCameraMode = false;
    float distance = 6.5f;                     // metres behind the car
    float height = 2.2f;                       // metres above the car
    float followSharpness = 6;                 // per second: how fast the view catches up with the car
    float orbitReturnDelay = 2;                // seconds without orbit input before the view swings back
    engine::Vector3 fpsOffset{0, 1.1f, 0.1f};  // metres, in the car's axes

    static void Reflect(engine::Reflector<CarCamera>& r);

    void SetTarget(VehicleController& car);
    // Turns the third-person view around the car (ignored unless orbiting is on).
    void Orbit(float yawDegrees, float pitchDegrees);

    void LateUpdate() override;

    float orbitYaw() const { return orbitYaw_; }      // degrees around the car
    float orbitPitch() const { return orbitPitch_; }  // degrees above the chase view

private:
    void Snap();
    // Where the chase view wants to be, and the point it looks at.
    engine::Vector3 ChasePosition(engine::Vector3& focus) const;

    float orbitYaw_ = 0;
    float orbitPitch_ = 0;
    float sinceOrbit_ = 0;  // seconds since the last orbit input
    bool snapped_ = false;
};

}  // namespace packages::vehicle

template <>
struct engine::EnumNames<packages::vehicle::CarCamera::Mode> {
    static constexpr std::array<std::string_view, 2> names{"TPS", "FPS"};
};
