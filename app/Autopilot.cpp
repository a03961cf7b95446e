#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

constexpr double kPressInterval = 1.5;  // real seconds between two presses
constexpr double kHoldFor = 0.5;        // real seconds a drive input lasts unless renewed
constexpr float kCruiseSpeed = 40;      // kilometres per hour
constexpr float kTurnSpeed = 15;        // kilometres per hour with the wheel at full lock

// The buttons that move a player on, in the order a player would look for them.
constexpr std::string_view kButtonsInOrder[] = {
    "AcceptButton", "NextButton", "PlayButton", "ClaimButton", "ContinueButton", "StartButton",
};

// Inputs in steps of 1/64, so a recording writes short exact numbers.
float Quantized(float value) {
    return std::round(value * 64.0f) / 64.0f;
}

packages::vehicle::VehicleController* PlayerCar() {
    packages::vehicle::VehicleController* found = nullptr;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        auto* car = o.GetComponent<packages::vehicle::VehicleController>();
        if (car && car->enabled() && car->playerControl && !car->program && o.CompareTag("Player"))
            found = car;
        return found == nullptr;
    });
    return found;
}

// The nearest active checkpoint or finish volume.
std::optional<engine::Vector3> NextTarget(engine::Vector3 from) {
    std::optional<engine::Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::string_view tag : {"CheckPoint", "LevelComplete"}) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
            const engine::Vector3 at = o->transform().position();
            const float d = (at - from).magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = at;
            }
        }
        if (best) return best;  // checkpoints come before the finish
    }
    return best;
}

}  // namespace

void Autopilot::Step(double now, const Act& act) {
    if (engine::Platform::Current().application.isPaused()) return;
    Press(now, act);
    Drive(now, act);
}

void Autopilot::Press(double now, const Act& act) {
    if (now + kTimeTolerance < nextPress_) return;
    for (std::string_view name : kButtonsInOrder) {
        engine::GameObject* o = engine::GameObject::Find(name);
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        if (!button || !button->IsInteractable()) continue;
        ScriptAction press;
        press.kind = ActionKind::Press;
        press.name = std::string(name);
        act(press);
        nextPress_ = now + kPressInterval;
        return;
    }
}

void Autopilot::Drive(double now, const Act& act) {
    packages::vehicle::VehicleController* car = PlayerCar();
    if (!car) return;
    const engine::Transform& body = car->transform();
    const auto target = NextTarget(body.position());
    ScriptAction drive;
    drive.kind = ActionKind::Drive;
    drive.duration = kHoldFor;
    if (target) {
        const float angle = engine::Vector3::SignedFlatAngle(body.forward(), *target - body.position());
        const float steering = std::clamp(angle * 1.5f, -1.0f, 1.0f);
        const float wanted = kCruiseSpeed + (kTurnSpeed - kCruiseSpeed) * std::abs(steering);
        const float speed = car->speed();
        drive.drive.steering = Quantized(steering);
        if (speed < wanted)
            drive.drive.throttle = Quantized(std::clamp((wanted - speed) / 10 + 0.2f, 0.0f, 1.0f));
        else if (speed > wanted + 3)
            drive.drive.brake = Quantized(std::clamp((speed - wanted) / 15, 0.0f, 1.0f));
    } else {
        drive.drive.brake = 1;
    }
    const bool same = lastDrive_ && lastDrive_->drive.throttle == drive.drive.throttle &&
                      lastDrive_->drive.brake == drive.drive.brake &&
                      lastDrive_->drive.steering == drive.drive.steering;
    // Renewed before the hold runs out, so the car never coasts between two decisions.
    if (same && now < lastDriveAt_ + kHoldFor / 2) return;
    act(drive);
    lastDrive_ = drive;
    lastDriveAt_ = now;
}

}  // namespace citydrive_app
