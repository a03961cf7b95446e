#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

constexpr double kPressInterval = 1.5;  // real seconds between two presses
constexpr double kHoldFor = 0.5;        // real seconds a drive input lasts unless renewed
constexpr float kCruiseSpeed = 40;      // kilometres per hour
constexpr float kTurnSpeed = 15;        // kilometres per hour with the wheel at full lock
constexpr float kReached = 8;           // metres from a corner that count as there
constexpr float kStuckSpeed = 1;        // kilometres per hour below which a driven car is held
constexpr double kStuckFor = 3;         // real seconds held before backing off
constexpr double kReverseFor = 1.5;     // real seconds of backing off

// The kinds the levels panel offers, by the button that picks each; free roam's own kind is
// started from its start point in the city.
struct KindButton {
    game::MissionType type;
    std::string_view button;
};
constexpr KindButton kKindButtons[] = {{game::MissionType::MegaRamp, "MegaRampButton"},
                                       {game::MissionType::PoliceChase, "PoliceChaseButton"},
                                       {game::MissionType::Racing, "RacingButton"},
                                       {game::MissionType::CheckPointHunt, "CheckPointHuntButton"}};
constexpr game::MissionType kFreeRoamKind = game::MissionType::Parkour;

constexpr int kLevelsPerCityVisit = 3;  // once every kind is done, then back to the menu
constexpr int kLadderTries = 20;        // presses of one ladder step with no video in between

// In the city, the buttons of the panels that interrupt play, in the order a player would take
// them (the level-complete panel, the offer and the pause panel are handled on their own).
constexpr std::string_view kCityButtons[] = {"RestartButton", "StartMissionButton", "ResumeButton",
                                             "EnterCarButton", "RaceExitButton"};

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

// Where the nearest active object that `wanted` accepts stands. The search state sits behind one
// pointer, so the visitor is stored without a heap allocation on each frame's search.
template <class Wanted>
std::optional<engine::Vector3> Nearest(engine::Vector3 from, const Wanted& wanted) {
    struct Search {
        engine::Vector3 from;
        const Wanted& wanted;
        std::optional<engine::Vector3> best;
        float bestDistance = std::numeric_limits<float>::max();
    } search{from, wanted, std::nullopt};
    engine::ForEachGameObject([&search](engine::GameObject& o) {
        if (!search.wanted(o)) return true;
        const engine::Vector3 at = o.transform().position();
        if (const float d = (at - search.from).magnitude(); d < search.bestDistance) {
            search.bestDistance = d;
            search.best = at;
        }
        return true;
    });
    return search.best;
}

// A checkpoint or finish of the level in play, nearest first.
std::optional<engine::Vector3> LevelTarget(engine::Vector3 from) {
    for (std::string_view tag : {"CheckPoint", "LevelComplete"})
        if (const auto at = Nearest(from, [tag](const engine::GameObject& o) { return o.CompareTag(tag); }))
            return at;
    return std::nullopt;
}

bool PanelShown(const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}

}  // namespace

void Autopilot::Step(double now, const Act& act) {
    watcher_.Observe();
    if (engine::Platform::Current().application.isPaused()) return;
    if (packages::ads::SimulatedAdNetwork::Current().IsShowingFullScreenAd()) {
        ladderTries_ = 0;  // the ladder's video came
        return;
    }
    const int scene = engine::Scenes().activeBuildIndex();
    if (scene != scene_) {
        scene_ = scene;
        levelsThisVisit_ = 0;
        watchedVideo_ = false;
        leaving_ = false;
        ladderStep_.clear();
        ladderTries_ = 0;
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

game::MissionType Autopilot::WantedKind() const {
    for (const KindButton& kind : kKindButtons)
        if (!Done(kind.type)) return kind.type;
    if (!Done(kFreeRoamKind)) return kFreeRoamKind;
    return kKindButtons[(menuVisits_ - 1) % std::size(kKindButtons)].type;
}

std::optional<std::string> Autopilot::NextPress(int scene) {
    if (Pressable("AcceptButton")) return "AcceptButton";
    if (scene == 1) return MenuPress();
    return CityPress();
}

std::optional<std::string> Autopilot::CityPress() {
    const game::GameManager* game = game::GameManager::Instance.get();
    if (Pressable("NextMissionButton")) {
        // Once per finished level: a rewarded video for the bonus, then on: back to the menu for
        // a kind not yet done, else the next level of this one for a while.
        if (!watchedVideo_ && Pressable("DoubleCoinsButton")) {
            watchedVideo_ = true;
            return "DoubleCoinsButton";
        }
        watchedVideo_ = false;
        const bool more = watcher_.allKindsDone() && ++levelsThisVisit_ < kLevelsPerCityVisit;
        return more ? "NextMissionButton" : "HomeButton";
    }
    if (Pressable("AcceptOfferButton") && game && game->isAutoMissionShowing) {
        const auto index = static_cast<std::size_t>(game->currentMissionIndex);
        const bool wanted = index >= game->missions.size() || Worth(game->missions[index].missionType);
        return wanted ? "AcceptOfferButton" : "DeclineOfferButton";
    }
    if (leaving_ && Pressable("PauseHomeButton")) return "PauseHomeButton";
    for (std::string_view name : kCityButtons)
        if (Pressable(name)) return std::string(name);
    // Free roam with no start point worth driving to (they stay hidden after a mission until the
    // city reloads): back to the menu through the pause panel.
    if (game && !game->isMissionRunning && !PanelShown(game->pausePanel) && Pressable("PauseButton")) {
        if (!WorthyStartPoint({})) {
            leaving_ = true;
            return "PauseButton";
        }
    }
    return std::nullopt;
}

std::optional<std::string> Autopilot::MenuPress() {
    // The first step open on the ladder; one whose video does not come (no network, no ad to
    // show) is left after a few tries for the rest of this visit, as a player would.
    for (int step = 0; step < 16 && ladderTries_ < kLadderTries; ++step) {
        const std::string name = "LadderStep" + std::to_string(step);
        if (!Pressable(name)) continue;
        ladderTries_ = name == ladderStep_ ? ladderTries_ + 1 : 1;
        ladderStep_ = name;
        if (ladderTries_ < kLadderTries) return name;
        break;
    }
    if (const engine::GameObject* garage = engine::GameObject::Find("CarSelectionPanel")) {
        // Each car once: try to buy it when it is locked (the price decides), then the next one.
        if (carsLeft_ < 0) {
            const auto* selection = garage->GetComponentInChildren<game::CarSelectionManager>();
            carsLeft_ = selection ? static_cast<int>(selection->cars.size()) : 1;
        }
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
        triedUnlock_ = false;
        return "GarageButton";
    }
    if (Pressable("PlayButton")) return "PlayButton";
    const game::MissionType kind = WantedKind();
    if (kind == kFreeRoamKind) {
        if (Pressable("FreeRoamButton")) return "FreeRoamButton";
        return std::nullopt;
    }
    if (Pressable("MissionsButton")) return "MissionsButton";
    for (const KindButton& button : kKindButtons)
        if (button.type == kind && Pressable(button.button)) return std::string(button.button);
    return std::nullopt;
}

std::optional<engine::Vector3> Autopilot::WorthyStartPoint(engine::Vector3 from) const {
    return Nearest(from, [this](const engine::GameObject& o) {
        const auto* point = o.GetComponent<game::MissionCheckpoint>();
        return point && Worth(point->missionType);
    });
}

std::optional<engine::Vector3> Autopilot::FreeRoamAim(const engine::Transform& body) {
    // The nearest start point worth playing, which opens that mission's panel.
    const std::optional<engine::Vector3> target = WorthyStartPoint(body.position());
    if (!target) return std::nullopt;
    const engine::Vector3 at = body.position();
    if (!cornerFor_ || (*cornerFor_ - *target).magnitude() > kReached) {
        // Along the street the car is on to the corner with the target's street, then along that:
        // start points stand at crossings of the grid, so the car never cuts through a block.
        cornerFor_ = target;
        const engine::Vector3 heading = body.forward();
        corner_ = std::abs(heading.z) >= std::abs(heading.x) ? engine::Vector3{at.x, target->y, target->z}
                                                             : engine::Vector3{target->x, target->y, at.z};
    }
    if (corner_ && (*corner_ - at).magnitude() < kReached) corner_.reset();
    return corner_ ? corner_ : target;
}

void Autopilot::Drive(double now, const Act& act) {
    packages::vehicle::VehicleController* car = PlayerCar();
    if (!car) return;
    const engine::Transform& body = car->transform();
    std::optional<engine::Vector3> target = LevelTarget(body.position());
    const game::GameManager* game = game::GameManager::Instance.get();
    if (target || !game || game->isMissionRunning) cornerFor_.reset();
    if (!target && game && !game->isMissionRunning) target = FreeRoamAim(body);
    ScriptAction drive;
    drive.kind = ActionKind::Drive;
    drive.duration = kHoldFor;
    const float speed = car->speed();
    // Held against a wall: back off with the wheel the other way for a moment, as a player would.
    if (target && !leaving_ && std::abs(speed) < kStuckSpeed) {
        if (stuckSince_ < 0) stuckSince_ = now;
    } else if (now >= reverseUntil_) {
        stuckSince_ = -1;
    }
    if (stuckSince_ >= 0 && now - stuckSince_ > kStuckFor && now >= reverseUntil_) {
        reverseUntil_ = now + kReverseFor;
        stuckSince_ = -1;
    }
    if (now < reverseUntil_ && target) {
        const float angle = engine::Vector3::SignedFlatAngle(body.forward(), *target - body.position());
        drive.drive.brake = 1;
        drive.drive.steering = angle > 0 ? -1.0f : 1.0f;
    } else if (target && !leaving_) {
        const float angle = engine::Vector3::SignedFlatAngle(body.forward(), *target - body.position());
        const float steering = std::clamp(angle * 1.5f, -1.0f, 1.0f);
        const float wanted = kCruiseSpeed + (kTurnSpeed - kCruiseSpeed) * std::abs(steering);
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
