#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

constexpr double kPressInterval = 1.5;  // real seconds between two presses
constexpr double kHoldFor = 0.5;        // real seconds a drive input lasts unless renewed
constexpr float kCruiseSpeed = 40;      // kilometres per hour
constexpr float kTurnSpeed = 15;        // kilometres per hour with the wheel at full lock

constexpr int kCarsToLookAt = 5;  // the garage's cars, looked at once each visit

// The kinds the levels panel offers, by the button that picks each.
constexpr std::string_view kKindButtons[] = {"MegaRampButton", "PoliceChaseButton", "RacingButton",
                                             "CheckPointHuntButton"};

constexpr std::string_view kStartPointSuffix = "StartPoint";  // the city's mission start points
constexpr int kLevelsPerCityVisit = 3;                        // then back to the menu for another kind

// In the city, the buttons of the panels that interrupt play, in the order a player would take
// them (the level-complete panel is handled on its own).
constexpr std::string_view kCityButtons[] = {"AcceptOfferButton", "RestartButton",  "StartMissionButton",
                                             "ResumeButton",      "EnterCarButton", "RaceExitButton"};

bool Pressable(std::string_view name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
}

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

std::optional<engine::Vector3> Nearest(const std::vector<engine::GameObject*>& objects,
                                       engine::Vector3 from) {
    std::optional<engine::Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::GameObject* o : objects) {
        const engine::Vector3 at = o->transform().position();
        if (const float d = (at - from).magnitude(); d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

// Where to drive: the next checkpoint, else the finish, else (in free roam) the nearest mission
// start point, which opens that mission's panel.
std::optional<engine::Vector3> NextTarget(engine::Vector3 from) {
    for (std::string_view tag : {"CheckPoint", "LevelComplete"})
        if (const auto at = Nearest(engine::GameObject::FindGameObjectsWithTag(tag), from)) return at;
    std::vector<engine::GameObject*> startPoints;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (o.name.ends_with(kStartPointSuffix)) startPoints.push_back(&o);
        return true;
    });
    return Nearest(startPoints, from);
}

}  // namespace

void Autopilot::Step(double now, const Act& act) {
    if (engine::Platform::Current().application.isPaused()) return;
    if (packages::ads::SimulatedAdNetwork::Current().IsShowingFullScreenAd()) return;
    const int scene = engine::Scenes().activeBuildIndex();
    if (scene != scene_) {
        scene_ = scene;
        levelsThisVisit_ = 0;
        watchedVideo_ = false;
        if (scene == 1) {
            ++menuVisits_;
            carsLeft_ = -1;
        }
        nextPress_ = now + kPressInterval;  // a player looks at a new screen before pressing
    }
    if (now + kTimeTolerance >= nextPress_) {
        if (const auto name = NextPress(scene)) {
            ScriptAction press;
            press.kind = ActionKind::Press;
            press.name = *name;
            act(press);
            nextPress_ = now + kPressInterval;
        }
    }
    Drive(now, act);
}

std::optional<std::string> Autopilot::NextPress(int scene) {
    if (Pressable("AcceptButton")) return "AcceptButton";
    if (scene == 1) return MenuPress();
    if (Pressable("NextMissionButton")) {
        // Once per finished level: a rewarded video for the bonus, then on.
        if (!watchedVideo_ && Pressable("DoubleCoinsButton")) {
            watchedVideo_ = true;
            return "DoubleCoinsButton";
        }
        watchedVideo_ = false;
        return ++levelsThisVisit_ < kLevelsPerCityVisit ? "NextMissionButton" : "HomeButton";
    }
    for (std::string_view name : kCityButtons)
        if (Pressable(name)) return std::string(name);
    return std::nullopt;
}

std::optional<std::string> Autopilot::MenuPress() {
    for (int step = 0; step < 16; ++step) {
        const std::string name = "LadderStep" + std::to_string(step);
        if (Pressable(name)) return name;
    }
    if (engine::GameObject::Find("CarSelectionPanel")) {
        // Each car once: try to buy it when it is locked (the price decides), then the next one.
        if (!triedUnlock_ && Pressable("UnlockCarButton")) {
            triedUnlock_ = true;
            return "UnlockCarButton";
        }
        if (carsLeft_ > 1) {
            --carsLeft_;
            triedUnlock_ = false;
            return "NextCarButton";
        }
        carsLeft_ = 0;
        return "GarageBackButton";
    }
    if (Pressable("FreeCoinsButton") && !watchedVideo_) {
        watchedVideo_ = true;
        return "FreeCoinsButton";
    }
    if (Pressable("GarageButton") && carsLeft_ < 0) {
        carsLeft_ = kCarsToLookAt;
        triedUnlock_ = false;
        return "GarageButton";
    }
    if (Pressable("PlayButton")) return "PlayButton";
    if (Pressable("MissionsButton")) return "MissionsButton";
    const std::string_view kind = kKindButtons[(menuVisits_ - 1) % std::size(kKindButtons)];
    if (Pressable(kind)) return std::string(kind);
    return std::nullopt;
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
