#include "packages/vehicle/VehicleControlsOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "packages/vehicle/ControllerSettings.h"
#include "packages/vehicle/PlayerInput.h"

namespace packages::vehicle {

void VehicleControlsOverlay::Reflect(engine::Reflector<VehicleControlsOverlay>& r) {
    r.Operation("SetGas", &VehicleControlsOverlay::SetGas)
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

void VehicleControlsOverlay::Update() {
    if (!showsTouchControls()) {
        OnDisable();
        return;
    }
    VehicleInputs& in = PlayerInput::Current().inputs;
    in.throttle = gas_ ? 1.0f : 0.0f;
    in.brake = brake_ ? 1.0f : 0.0f;
    in.handbrake = handbrake_ ? 1.0f : 0.0f;
    in.steering = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    wrote_ = true;
}

void VehicleControlsOverlay::OnDisable() {
    // Buttons that vanish while held must not leave the car driving on.
    if (wrote_) {
        engine::Engine* running = engine::Engine::CurrentOrNull();
        if (PlayerInput* input = running ? running->FindSystem<PlayerInput>() : nullptr) input->inputs = {};
    }
    wrote_ = false;
    gas_ = brake_ = handbrake_ = left_ = right_ = false;
}

}  // namespace packages::vehicle
