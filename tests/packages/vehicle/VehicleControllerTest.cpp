/*
 * Drives a complete physics car on a flat ground and checks its inputs, motion and wheel contact.
 * Tests first build the scene, mostly let the car settle on its springs, then set the shared
 * player input, run for some seconds and compare positions or speeds with wide limits. The car
 * starts facing +z, so forward is growing z and right is growing x. Player input keeps its last
 * value until it is set again, which is why settling clears it first.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::vehicle::PlayerInput;
using packages::vehicle::VehicleController;
using packages::vehicle::VehicleInputs;

namespace {

// Holds full throttle whatever the car does, so its effect is easy to tell from the player's
// input.
class FullThrottle : public packages::vehicle::ProgramInput {
public:
    VehicleInputs Drive(const VehicleController&) override { return {1, 0, 0, 0}; }
};

// The car pointer stays null until Build has run, so each test calls Build first. It isn't done in
// SetUp because the start position differs between tests.
struct VehicleControllerTest : ::testing::Test {
    testing_support::TestWorld world;
    VehicleController* car = nullptr;

    void Build(Vector3 start = {0, 0.6f, 0}) {
        world.LoadScene(2, [&](engine::Scene&) {
            auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
            ground.SetSize({4000, 1, 4000});
            // Puts the top of the box at height 0, so a car's y is its height above the ground.
            ground.SetCenter({0, -0.5f, 0});
            auto& object = GameObject::Create("Car");
            object.transform().SetPosition(start);
            car = &packages::vehicle::AddCarComponents(object);
        });
        engine::Time::SetFixedDeltaTime(0.005f);
    }
    Vector3 Position() const { return car->transform().position(); }
    // Lets the car settle on its springs with nobody driving.
    void Settle() {
        // Clears what an earlier step may have left pressed, or the car would drive off instead of
        // settling.
        PlayerInput::Set({});
        world.RunFor(1.5);
    }
};

}  // namespace

TEST_F(VehicleControllerTest, WithPlayerControlOffTheCarIgnoresTheInputAndStays) {
    Build();
    Settle();
    car->SetPlayerControl(false);
    const Vector3 before = Position();
    PlayerInput::Set({1, 0, 0, 1});
    world.RunFor(2);
    EXPECT_EQ(car->throttleInput(), 0);
    EXPECT_EQ(car->steerInput(), 0);
    // Allows five centimetres for what is left of the springs' movement.
    EXPECT_LT(Vector3::Distance(before, Position()), 0.05f);
    EXPECT_LT(car->speed(), 0.5f);
}

TEST_F(VehicleControllerTest, ThrottleDrivesForwardAndReportsDirectionOne) {
    Build();
    Settle();
    const Vector3 before = Position();
    PlayerInput::Set({1, 0, 0, 0});
    world.RunFor(3);
    EXPECT_EQ(car->throttleInput(), 1);
    EXPECT_EQ(car->direction(), 1);
    EXPECT_GT(Position().z - before.z, 10);
    EXPECT_LT(std::abs(Position().x - before.x), 0.5f) << "a car with straight wheels drifted sideways";
    EXPECT_GT(car->speed(), 20);
    EXPECT_GT(car->forwardSpeed(), 5);
}

TEST_F(VehicleControllerTest, BrakeFromAStandstillReversesAndReportsMinusOne) {
    Build();
    Settle();
    const Vector3 before = Position();
    // From a standstill the brake acts as reverse, which makes the direction -1 and the forward
    // speed negative.
    PlayerInput::Set({0, 1, 0, 0});
    world.RunFor(3);
    EXPECT_EQ(car->direction(), -1);
    EXPECT_LT(Position().z - before.z, -2);
    EXPECT_LT(car->forwardSpeed(), 0);
    EXPECT_LE(car->speed(), car->maxReverseSpeed + 1);

    // The car is still rolling backwards here, so the three seconds include stopping it before it
    // can move forward.
    PlayerInput::Set({1, 0, 0, 0});
    world.RunFor(3);
    EXPECT_EQ(car->direction(), 1);
    EXPECT_GT(car->forwardSpeed(), 0);
}

TEST_F(VehicleControllerTest, BrakingWhileDrivingForwardSlowsWithoutReversing) {
    Build();
    Settle();
    PlayerInput::Set({1, 0, 0, 0});
    world.RunFor(3);
    const float fast = car->speed();
    PlayerInput::Set({0, 1, 0, 0});
    // Kept short, because a brake held past the stop would start to reverse the car. A car at 40
    // must be below 32 by now.
    world.RunFor(0.5);
    EXPECT_LT(car->speed(), fast * 0.8f);
    EXPECT_EQ(car->direction(), 1);
}

TEST_F(VehicleControllerTest, PositiveSteeringTurnsRight) {
    Build();
    Settle();
    PlayerInput::Set({0.6f, 0, 0, 1});
    world.RunFor(2);
    EXPECT_GT(Position().x, 1);
    // The forward vector has length 1, so an x of 0.2 means a turn of about 11.5 degrees to the
    // right.
    EXPECT_GT(car->transform().forward().x, 0.2f);
}

TEST_F(VehicleControllerTest, GroundContactIsTrueOnTheGroundAndFalseInTheAir) {
    Build({0, 20, 0});
    // Under normal gravity the car has fallen less than half a metre by now. The whole 20 m take
    // about 2 seconds, which leaves the next run over a second for settling.
    world.RunFor(0.3);
    EXPECT_FALSE(car->groundContact()) << "falling from 20 m";
    EXPECT_EQ(car->wheelsOnGround(), 0);
    world.RunFor(3);
    EXPECT_TRUE(car->groundContact());
    EXPECT_EQ(car->wheelsOnGround(), 4);
}

TEST_F(VehicleControllerTest, AProgramDrivesTheCarWhateverThePlayerSwitchSays) {
    Build();
    Settle();
    auto& driver = car->gameObject().AddComponent<FullThrottle>();
    car->SetProgram(&driver);
    // Switches the player off and holds the player's brake as well, so both would show if the
    // program didn't come first.
    car->SetPlayerControl(false);
    PlayerInput::Set({0, 1, 0, 0});
    world.RunFor(2);
    EXPECT_EQ(car->throttleInput(), 1);
    EXPECT_EQ(car->brakeInput(), 0);
    EXPECT_GT(car->forwardSpeed(), 3);

    // With neither a program nor the player in control, the throttle must not stay at its last
    // value.
    car->SetProgram(nullptr);
    world.RunFor(0.1);
    EXPECT_EQ(car->throttleInput(), 0);
}

TEST_F(VehicleControllerTest, ACarRestsAtTheSameHeightAnywhereOnALargeGround) {
    Build();
    Settle();
    // Measured near the origin and used as the yardstick for the far spots.
    const float rideHeight = Position().y;
    EXPECT_GT(rideHeight, 0.5f) << "the body sits on the ground, not on its wheels";
    // The ground reaches 2000 m each way, so all three spots lie on it. Floats near 1900 are about
    // 0.0001 m apart, well within the 0.01 allowed below.
    for (Vector3 spot : {Vector3{360, 0.7f, 40}, Vector3{-1500, 0.7f, 1200}, Vector3{1900, 0.7f, -1900}}) {
        car->body()->SetPosition(spot);
        Settle();
        EXPECT_NEAR(Position().y, rideHeight, 0.01f) << "at x " << spot.x << ", z " << spot.z;
        EXPECT_EQ(car->wheelsOnGround(), 4) << "at x " << spot.x << ", z " << spot.z;
    }
}

TEST_F(VehicleControllerTest, ACarSwitchedOffAndOnDrivesAgain) {
    Build();
    Settle();
    car->gameObject().SetActive(false);
    world.RunFor(0.5);
    car->gameObject().SetActive(true);
    // The car object is active again, but its body is not, so the controller runs for a while
    // without a body to push.
    car->body()->SetEnabled(false);
    world.RunFor(0.2);  // a car without its body must not be stepped
    car->body()->SetEnabled(true);
    // Taken after all the switching, so only the distance driven under throttle counts.
    const Vector3 before = Position();
    PlayerInput::Set({1, 0, 0, 0});
    world.RunFor(2);
    EXPECT_GT(Position().z - before.z, 5);
    EXPECT_TRUE(car->groundContact());
}
