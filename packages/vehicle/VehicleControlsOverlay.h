#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace packages::vehicle {

// The on-screen driving controls, on an object with a Canvas. Its buttons press and release the
// pedals and the steering of the player's input; they show and act only while the controller
// type is Mobile and the canvas draws. Disabling the canvas hides them while the object stays
// active. The keyboard and scripted drivers write the same input, so a value is written only
// while its button is held and set back once when it is let go; untouched values pass through.
// Each button takes the place the interface layout gives its object, so a scene lays the buttons
// out around its other controls; a button without an object is not on screen.
class VehicleControlsOverlay : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "VehicleControlsOverlay";

    engine::Ref<engine::GameObject> steerLeftButton;
    engine::Ref<engine::GameObject> steerRightButton;
    engine::Ref<engine::GameObject> brakeButton;
    engine::Ref<engine::GameObject> gasButton;
    engine::Ref<engine::GameObject> handbrakeButton;

    static void Reflect(engine::Reflector<VehicleControlsOverlay>& r);

    void Update() override;
    void OnDisable() override;

    // Whether the touch controls are on screen.
    bool showsTouchControls() const;

    void SetGas(bool down) { gas_ = down; }
    void SetBrake(bool down) { brake_ = down; }
    void SetHandbrake(bool down) { handbrake_ = down; }
    void SetSteerLeft(bool down) { left_ = down; }
    void SetSteerRight(bool down) { right_ = down; }

private:
    bool gas_ = false;
    bool brake_ = false;
    bool handbrake_ = false;
    bool left_ = false;
    bool right_ = false;
    // Which values of the player's input hold what these buttons set.
    bool wroteThrottle_ = false;
    bool wroteBrake_ = false;
    bool wroteHandbrake_ = false;
    bool wroteSteering_ = false;
};

}  // namespace packages::vehicle
