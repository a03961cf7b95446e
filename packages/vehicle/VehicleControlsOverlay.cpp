#include "packages/vehicle/VehicleControlsOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "packages/vehicle/ControllerSettings.h"
#include "packages/vehicle/PlayerInput.h"

namespace packages::vehicle {

void VehicleControlsOverlay::Reflect(engine::Reflector<VehicleControlsOverlay>& r) {
    r.Field("steerLeftButton", &VehicleControlsOverlay::steerLeftButton)
        .Field("steerRightButton", &VehicleControlsOverlay::steerRightButton)
        .Field("brakeButton", &VehicleControlsOverlay::brakeButton)
        .Field("gasButton", &VehicleControlsOverlay::gasButton)
        .Field("handbrakeButton", &VehicleControlsOverlay::handbrakeButton)
        .Operation("SetGas", &VehicleControlsOverlay::SetGas)
        .Operation("SetBrake", &VehicleControlsOverlay::SetBrake)
        .Operation("SetHandbrake", &VehicleControlsOverlay::SetHandbrake)
        .Operation("SetSteerLeft", &VehicleControlsOverlay::SetSteerLeft)
        .Operation("SetSteerRight", &VehicleControlsOverlay::SetSteerRight);
}

bool VehicleControlsOverlay::showsTouchControls() const {
    if (!isActiveAndEnabled() || ControllerSettings::GetControllerType() != ControllerType::Mobile)
        return false;
    // A switched-off canvas on this object or above it hides the controls.
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* canvas = o->GetComponent<engine::Canvas>(); canvas && !canvas->enabled())
            return false;
    return true;
}

namespace {

// Writes a held button's value; once it is let go, sets back the value it wrote, a single time.
void Drive(float& value, bool& wrote, bool held, float heldValue) {
    if (held) {
        value = heldValue;
        wrote = true;
    } else if (wrote) {
        value = 0;
        wrote = false;
    }
}

}  // namespace

void VehicleControlsOverlay::Update() {
    if (!showsTouchControls()) {
        OnDisable();
        return;
    }
    VehicleInputs& in = PlayerInput::Current().inputs;
    Drive(in.throttle, wroteThrottle_, gas_, 1);
    Drive(in.brake, wroteBrake_, brake_, 1);
    Drive(in.handbrake, wroteHandbrake_, handbrake_, 1);
    Drive(in.steering, wroteSteering_, left_ || right_, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f));
}

void VehicleControlsOverlay::OnDisable() {
    // Buttons that vanish while held must not leave the car driving on; the rest stays as the
    // other drivers left it.
    gas_ = brake_ = handbrake_ = left_ = right_ = false;
    engine::Engine* running = engine::Engine::CurrentOrNull();
    PlayerInput* input = running ? running->FindSystem<PlayerInput>() : nullptr;
    if (input) {
        VehicleInputs& in = input->inputs;
        Drive(in.throttle, wroteThrottle_, false, 0);
        Drive(in.brake, wroteBrake_, false, 0);
        Drive(in.handbrake, wroteHandbrake_, false, 0);
        Drive(in.steering, wroteSteering_, false, 0);
    }
    wroteThrottle_ = wroteBrake_ = wroteHandbrake_ = wroteSteering_ = false;
}

}  // namespace packages::vehicle
