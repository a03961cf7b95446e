#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/vehicle/VehicleController.h"

namespace citydrive_app {

namespace {

using game::PlayPanel;

constexpr double kPressInterval = 1.5;  // real seconds between two presses
constexpr double kWaitForEffect = 2;    // real seconds a press that changed nothing is waited on
constexpr double kHoldFor = 0.5;        // real seconds a drive input lasts unless renewed
constexpr float kCruiseSpeed = 40;      // kilometres per hour
constexpr float kTurnSpeed = 15;        // kilometres per hour with the wheel at full lock
constexpr float kReached = 8;           // metres from a corner that count as there
constexpr float kStuckSpeed = 1;        // kilometres per hour below which a driven car is held
constexpr double kStuckFor = 3;         // real seconds held before backing off
constexpr double kReverseFor = 1.5;     // real seconds of backing off
constexpr double kBackOffsApart = 10;   // real seconds: a second back-off sooner asks for a reset
constexpr float kFlippedUp = 0.3f;      // the car's up axis below this height reads as overturned
constexpr double kFlippedFor = 2;       // real seconds overturned before a reset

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
constexpr int kLadderTries = 16;        // presses of one ladder step with no video in between

// In the city, the controls of the panels that interrupt play, in the order a player would take
// them (the level-end panel, the offer and the pause panel are handled on their own).
constexpr std::string_view kCityButtons[] = {"RestartButton", "StartMissionButton", "ResumeButton",
                                             "EnterCarButton", "RaceExitButton"};

// The ladder's step controls, named once.
const std::array<std::string, 16>& LadderSteps() {
    static const std::array<std::string, 16> names = [] {
        std::array<std::string, 16> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = "LadderStep" + std::to_string(i);
        return out;
    }();
    return names;
}

// Inputs in steps of 1/64, so a recording writes short exact numbers.
float Quantized(float value) {
    return std::round(value * 64.0f) / 64.0f;
}

std::int64_t CoinsSeen(const game::CoinsEarned& coins) {
    return coins.levels + coins.videos + coins.ladder + coins.other - coins.spent;
}

}  // namespace

Autopilot::Seen Autopilot::Look() const {
    return {view_.sceneLoads(),    view_.panel(),        view_.control(),
            view_.missionInPlay(), view_.offerPending(), CoinsSeen(view_.coinsEarned()),
            view_.garageCar()};
}

void Autopilot::Step(double now, const Act& act) {
    if (engine::Platform::Current().application.isPaused()) return;
    if (packages::ads::SimulatedAdNetwork::Current().IsShowingFullScreenAd()) {
        ladderTries_ = 0;  // the ladder's video came
        return;
    }
    if (!started_ || view_.sceneLoads() != loads_) {
        started_ = true;
        loads_ = view_.sceneLoads();
        levelsThisVisit_ = 0;
        watchedVideo_ = false;
        leaving_ = false;
        ladderStep_.clear();
        ladderTries_ = 0;
        if (view_.scene() == game::PlayScene::Menu) {
            ++menuVisits_;
            carsLeft_ = -1;
        }
        nextPress_ = now + kPressInterval;  // a player looks at a new screen before pressing
    }
    if (view_.panel() != PlayPanel::LevelComplete) levelPaid_ = triedDouble_ = false;
    // A press is waited on until what it does shows, or for a while when nothing does.
    if (waitingFor_ && (now + kTimeTolerance >= waitUntil_ || Look() != *waitingFor_)) waitingFor_.reset();
    if (!waitingFor_ && now + kTimeTolerance >= nextPress_) {
        if (const auto name = NextPress()) {
            waitingFor_ = Look();
            waitUntil_ = now + kWaitForEffect;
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
    return kKindButtons[static_cast<std::size_t>(std::max(menuVisits_ - 1, 0)) % std::size(kKindButtons)]
        .type;
}

std::optional<std::string_view> Autopilot::NextPress() {
    if (view_.CanPress("AcceptButton")) return "AcceptButton";
    switch (view_.scene()) {
        case game::PlayScene::Menu:
            return MenuPress();
        case game::PlayScene::City:
            return CityPress();
        case game::PlayScene::Splash:
        case game::PlayScene::None:
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> Autopilot::LevelEndPress() {
    // Once per finished level: its coins, doubled by a rewarded video when one comes, else
    // collected as they are; then on: back to the menu for a kind not yet done, else the next
    // level of this one for a while.
    if (!levelPaid_) {
        if (!triedDouble_ && view_.CanPress("DoubleCoinsButton")) {
            triedDouble_ = true;
            videoCoinsAtDouble_ = view_.coinsEarned().videos;
            return "DoubleCoinsButton";
        }
        levelPaid_ = triedDouble_ && view_.coinsEarned().videos > videoCoinsAtDouble_;
        if (!levelPaid_ && view_.CanPress("CollectButton")) {
            levelPaid_ = true;
            // Collecting goes on to the next level of this kind; when the menu is due instead,
            // the way back is then through the pause panel.
            leaving_ = !(watcher_.allKindsDone() && ++levelsThisVisit_ < kLevelsPerCityVisit);
            return "CollectButton";
        }
        levelPaid_ = true;
    }
    if (!view_.CanPress("NextMissionButton")) return std::nullopt;
    const bool more = watcher_.allKindsDone() && ++levelsThisVisit_ < kLevelsPerCityVisit;
    return more ? "NextMissionButton" : "HomeButton";
}

std::optional<std::string_view> Autopilot::CityPress() {
    const PlayPanel panel = view_.panel();
    if (panel == PlayPanel::LevelComplete) return LevelEndPress();
    if (panel == PlayPanel::Offer && view_.CanPress("AcceptOfferButton")) {
        const auto kind = view_.offeredKind();
        return !kind || Worth(*kind) ? "AcceptOfferButton" : "DeclineOfferButton";
    }
    if (leaving_ && view_.CanPress("PauseHomeButton")) return "PauseHomeButton";
    for (std::string_view name : kCityButtons)
        if (view_.CanPress(name)) return name;
    if (panel != PlayPanel::None) return std::nullopt;
    if (wantsReset_ && view_.CanPress("ResetCarButton")) {
        wantsReset_ = false;
        return "ResetCarButton";
    }
    // Free roam with no start point worth driving to (they stay hidden after a mission until the
    // city reloads): back to the menu through the pause panel.
    if (view_.CanPress("PauseButton") && (leaving_ || (!view_.missionInPlay() && !WorthyStartPoint({})))) {
        leaving_ = true;
        return "PauseButton";
    }
    return std::nullopt;
}

std::optional<std::string_view> Autopilot::MenuPress() {
    const PlayPanel panel = view_.panel();
    // The city is on its way: nothing here does anything a player would want now.
    if (panel == PlayPanel::MenuLoading) return std::nullopt;
    // The first step open on the ladder; one whose video does not come (no network, no ad to
    // show) is left after a few tries for the rest of this visit, as a player would.
    for (const std::string& name : LadderSteps()) {
        if (ladderTries_ >= kLadderTries) break;
        if (!view_.CanPress(name)) continue;
        ladderTries_ = name == ladderStep_ ? ladderTries_ + 1 : 1;
        ladderStep_ = name;
        if (ladderTries_ < kLadderTries) return name;
        break;
    }
    if (panel == PlayPanel::Garage) {
        // Each car once: try to buy it when it is locked (the price decides), then the next one.
        if (carsLeft_ < 0) carsLeft_ = std::max(view_.garageCars(), 1);
        if (!triedUnlock_ && view_.CanPress("UnlockCarButton")) {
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
    if (view_.CanPress("FreeCoinsButton") && !watchedVideo_) {
        watchedVideo_ = true;
        return "FreeCoinsButton";
    }
    if (view_.CanPress("GarageButton") && carsLeft_ < 0) {
        triedUnlock_ = false;
        return "GarageButton";
    }
    if (view_.CanPress("PlayButton")) return "PlayButton";
    const game::MissionType kind = WantedKind();
    if (kind == kFreeRoamKind) {
        if (view_.CanPress("FreeRoamButton")) return "FreeRoamButton";
        return std::nullopt;
    }
    if (view_.CanPress("MissionsButton")) return "MissionsButton";
    for (const KindButton& button : kKindButtons)
        if (button.type == kind && view_.CanPress(button.button)) return button.button;
    return std::nullopt;
}

std::optional<engine::Vector3> Autopilot::WorthyStartPoint(engine::Vector3 from) const {
    return view_.NearestStartPoint(from, [this](game::MissionType type) { return Worth(type); });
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
    packages::vehicle::VehicleController* car = view_.playerCar();
    if (!car || !car->enabled() || !car->playerControl || car->program) return;
    const engine::Transform& body = car->transform();
    std::optional<engine::Vector3> target = view_.nextTarget();
    const bool freeRoam = view_.scene() == game::PlayScene::City && !view_.missionInPlay();
    if (target || !freeRoam) cornerFor_.reset();
    if (!target && freeRoam) target = FreeRoamAim(body);
    ScriptAction drive;
    drive.kind = ActionKind::Drive;
    drive.duration = kHoldFor;
    const float speed = car->speed();
    // On its roof or side for a while: the reset control puts it back on its wheels.
    if (body.up().y < kFlippedUp) {
        if (flippedSince_ < 0) flippedSince_ = now;
        if (now - flippedSince_ > kFlippedFor) wantsReset_ = true;
    } else {
        flippedSince_ = -1;
    }
    // Held against a wall: back off with the wheel the other way for a moment, as a player would;
    // held again soon after, the reset control frees it.
    if (target && !leaving_ && std::abs(speed) < kStuckSpeed) {
        if (stuckSince_ < 0) stuckSince_ = now;
    } else if (now >= reverseUntil_) {
        stuckSince_ = -1;
    }
    if (stuckSince_ >= 0 && now - stuckSince_ > kStuckFor && now >= reverseUntil_) {
        if (lastBackOff_ >= 0 && now - lastBackOff_ < kBackOffsApart) wantsReset_ = true;
        lastBackOff_ = now;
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
