/*
 * Checks that script actions reach the systems they act on: car and walking inputs, the test
 * platform, the simulated ad network and interface buttons. Each test builds an action, hands it
 * to Apply with the run time in seconds, and reads the result from the affected system. Holds and
 * the local clock also depend on Tick, which takes the absolute run time rather than a step.
 * GoogleTest builds a new fixture for each test, so every test starts with its own world and
 * player.
 */
#include <gtest/gtest.h>

#include "app/ActionPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/character/CharacterInput.h"
#include "packages/vehicle/PlayerInput.h"
#include "tests/support/TestWorld.h"

namespace {

using citydrive_app::ActionKind;
using citydrive_app::ActionPlayer;
using citydrive_app::ScriptAction;

// Leaves the other fields at their defaults, so a test sets just what its action uses.
ScriptAction Make(ActionKind kind) {
    ScriptAction a;
    a.kind = kind;
    return a;
}

// Local time at run time zero; the clock expectations below are all counted from it.
const engine::DateTime kLaunch(2026, 3, 14, 9, 0, 0);

class ActionPlayerTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // Declared after the world because it is built on that world's engine; members are destroyed
    // in reverse, so the player goes first.
    ActionPlayer player{world.engine(), kLaunch};
};

// Both holds start at 1: the walk ends at 1 + 0.5 = 1.5 and the drive at 1 + 2 = 3, so each must
// expire without disturbing the other.
TEST_F(ActionPlayerTest, HeldInputsLastTheirTimeThenLetGo) {
    ScriptAction drive = Make(ActionKind::Drive);
    drive.drive.throttle = 1;
    drive.drive.steering = -0.5f;
    drive.duration = 2;
    player.Apply(drive, 1);
    ScriptAction walk = Make(ActionKind::Walk);
    walk.move = {0, 1};
    walk.run = true;
    walk.duration = 0.5;
    player.Apply(walk, 1);

    auto& car = packages::vehicle::PlayerInput::Current().inputs;
    auto& feet = packages::character::CharacterInput::Current();
    player.Tick(1.4);
    EXPECT_EQ(car.throttle, 1);
    EXPECT_EQ(feet.move.y, 1);
    player.Tick(1.5);  // the walk's half second is over
    EXPECT_EQ(feet.move.y, 0);
    EXPECT_FALSE(feet.run);
    EXPECT_EQ(car.steering, -0.5f);
    player.Tick(2.9999999);  // a frame clock a hair short of the end is the end
    EXPECT_EQ(car.throttle, 0);
    EXPECT_EQ(car.steering, 0);
}

// The second hold covers 2 to 3. At 2.5 the first would still have throttle on until 10, so a zero
// there shows it was replaced, not merged.
TEST_F(ActionPlayerTest, ALaterHoldReplacesTheEarlierOne) {
    ScriptAction first = Make(ActionKind::Drive);
    first.drive.throttle = 1;
    first.duration = 10;
    player.Apply(first, 0);
    ScriptAction second = Make(ActionKind::Drive);
    second.drive.brake = 1;
    second.duration = 1;
    player.Apply(second, 2);
    player.Tick(2.5);
    EXPECT_EQ(packages::vehicle::PlayerInput::Current().inputs.throttle, 0);
    EXPECT_EQ(packages::vehicle::PlayerInput::Current().inputs.brake, 1);
    player.Tick(3);
    EXPECT_EQ(packages::vehicle::PlayerInput::Current().inputs.brake, 0);
}

TEST_F(ActionPlayerTest, TheDeviceGoesToTheBackgroundLosesItsNetworkAndQuits) {
    auto& platform = world.platform();
    player.Apply(Make(ActionKind::Pause), 0);
    EXPECT_TRUE(platform.application.isPaused());
    player.Apply(Make(ActionKind::Resume), 0);
    EXPECT_FALSE(platform.application.isPaused());

    ScriptAction off = Make(ActionKind::Network);
    off.on = false;
    player.Apply(off, 0);
    EXPECT_EQ(platform.network.internetReachability(), engine::NetworkReachability::NotReachable);
    off.on = true;
    player.Apply(off, 0);
    // Checks only that some connection is back, not which kind.
    EXPECT_NE(platform.network.internetReachability(), engine::NetworkReachability::NotReachable);

    player.Apply(Make(ActionKind::Quit), 0);
    EXPECT_TRUE(platform.application.quitRequested());
}

// The local clock runs with the run's real clock, and a clock action moves it on for good.
TEST_F(ActionPlayerTest, TheLocalClockFollowsTheRunAndMovesForward) {
    auto& clock = world.platform().clock;
    EXPECT_EQ(clock.Now(), kLaunch);
    player.Tick(90);
    EXPECT_EQ(clock.Now(), engine::DateTime(2026, 3, 14, 9, 1, 30));
    ScriptAction forward = Make(ActionKind::Clock);
    // Hours: 25 takes 09:01:30 to 10:01:30 on the next day, so the date must roll over too.
    forward.value = 25;
    player.Apply(forward, 90);
    EXPECT_EQ(clock.Now(), engine::DateTime(2026, 3, 15, 10, 1, 30));
    // Ticks on from 90 to 120 add 30 seconds to the moved clock, so the jump is kept.
    player.Tick(120);
    EXPECT_EQ(clock.Now(), engine::DateTime(2026, 3, 15, 10, 2, 0));
}

TEST_F(ActionPlayerTest, DrivesTheSimulatedAdNetwork) {
    using packages::ads::AdFormat;
    auto& network = packages::ads::SimulatedAdNetwork::Current();
    ScriptAction fill = Make(ActionKind::FillRate);
    // A fill rate of zero does not stop the loop below, which hands its ads straight to
    // ShowFullScreen.
    fill.value = 0;
    player.Apply(fill, 0);
    EXPECT_EQ(network.config().fillRate, 0);

    struct Case {
        ActionKind action;
        bool rewarded;
    };
    // Both actions close the ad, but only watching it grants the reward.
    for (const Case c : {Case{ActionKind::CloseAd, false}, Case{ActionKind::WatchAd, true}}) {
        bool rewarded = false, closed = false;
        packages::ads::ServedAd ad;
        ad.format = AdFormat::Rewarded;
        packages::ads::FullScreenCallbacks callbacks;
        // These capture the loop's locals by reference, so the ad has to finish within its own
        // iteration.
        callbacks.rewarded = [&] { rewarded = true; };
        callbacks.closed = [&] { closed = true; };
        network.ShowFullScreen(ad, std::move(callbacks));
        world.Frame();
        ASSERT_TRUE(network.IsShowingFullScreenAd());
        player.Apply(Make(c.action), 0);
        world.Frame();
        EXPECT_FALSE(network.IsShowingFullScreenAd());
        EXPECT_TRUE(closed);
        EXPECT_EQ(rewarded, c.rewarded);
    }
    EXPECT_EQ(network.shownCount(AdFormat::Rewarded), 2);
}

TEST_F(ActionPlayerTest, PressesButtonsAndCallsOperationsAsAPlayerWould) {
    engine::LogCapture log;
    world.LoadScene(0,
                    [](engine::Scene&) { engine::GameObject::Create("Go").AddComponent<engine::Button>(); });
    int clicks = 0;
    engine::GameObject::Find("Go")->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    ScriptAction press = Make(ActionKind::Press);
    press.name = "Go";
    player.Apply(press, 0);
    EXPECT_EQ(clicks, 1);

    // A missing button and an unknown type should each log one error and leave the player running.
    press.name = "Nowhere";
    player.Apply(press, 0);
    ScriptAction call = Make(ActionKind::Call);
    call.name = "NoSuchType.Operation";
    player.Apply(call, 0);
    EXPECT_EQ(log.errors().size(), 2u);  // both named on the error log, neither stops the run
}

}  // namespace
