/*
 * Turns script actions into calls on the engine's platform, its scene controls and the vehicle,
 * character and ad packages. Most actions finish inside Apply; driving and walking are held, so
 * Apply stores the input with an end time and Tick clears it once that time is reached. Both
 * methods must get times on the same scale, seconds since launch, since end times and the device
 * clock are worked out from them.
 */
#include "app/ActionPlayer.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Controls.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/character/CharacterInput.h"
#include "packages/vehicle/PlayerInput.h"

namespace citydrive_app {

ActionPlayer::ActionPlayer(engine::Engine& engine, engine::DateTime launchTime)
    : engine_(engine), launchTime_(launchTime) {
    // Fixed here already, so a clock read before the first Tick gives the launch time.
    engine_.platform().clock.SetFixed(launchTime_);
}

void ActionPlayer::Apply(const ScriptAction& a, double now) {
    engine::Platform& platform = engine_.platform();
    switch (a.kind) {
        case ActionKind::Press:
            engine::PressButton(a.name);
            break;
        case ActionKind::Call:
            engine::CallOperation(a.name, a.argument);
            break;
        case ActionKind::Drive:
            packages::vehicle::PlayerInput::Set(a.drive);
            // A new Drive replaces both input and end time: 0.5 s applied at 10 ends at 10.5, and
            // renewing it at 10.25 moves the end to 10.75 without a gap.
            driveUntil_ = now + a.duration;
            break;
        case ActionKind::Walk: {
            auto& input = packages::character::CharacterInput::Current();
            input.move = a.move;
            input.run = a.run;
            input.jump = a.jump;
            walkUntil_ = now + a.duration;
            break;
        }
        case ActionKind::Pause:
            platform.application.SetPaused(true);
            break;
        case ActionKind::Resume:
            platform.application.SetPaused(false);
            break;
        case ActionKind::Network:
            platform.network.SetReachability(a.on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                  : engine::NetworkReachability::NotReachable);
            break;
        case ActionKind::Clock:
            // Moves add up: 2 hours and later 3 leave the clock 5 hours ahead.
            clockMovedBy_ = clockMovedBy_ + engine::TimeSpan::FromHours(a.value);
            // Set at once, so actions applied later in the same frame already see the moved time.
            platform.clock.SetFixed(launchTime_ + engine::TimeSpan::FromSeconds(now) + clockMovedBy_);
            break;
        case ActionKind::FillRate:
            packages::ads::SimulatedAdNetwork::Current().SetFillRate(a.value);
            break;
        case ActionKind::CloseAd:
            packages::ads::SimulatedAdNetwork::Current().CloseNow();
            break;
        case ActionKind::WatchAd:
            packages::ads::SimulatedAdNetwork::Current().WatchToEnd();
            break;
        case ActionKind::Quit:
            platform.application.Quit();
            break;
    }
}

void ActionPlayer::Tick(double now) {
    engine_.platform().clock.SetFixed(launchTime_ + engine::TimeSpan::FromSeconds(now) + clockMovedBy_);
    // The tolerance ends a hold on the frame meant for it even when rounding leaves `now` a hair
    // short.
    if (driveUntil_ && now + kTimeTolerance >= *driveUntil_) {
        packages::vehicle::PlayerInput::Set({});
        driveUntil_.reset();
    }
    if (walkUntil_ && now + kTimeTolerance >= *walkUntil_) {
        auto& input = packages::character::CharacterInput::Current();
        input.move = {};
        input.run = false;
        input.jump = false;
        walkUntil_.reset();
    }
}

}  // namespace citydrive_app
