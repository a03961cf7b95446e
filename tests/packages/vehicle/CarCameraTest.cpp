/*
 * Tests how the driving camera finds, follows and keeps a car. The fixture loads a scene with only
 * the camera, and each test spawns cars from templates, sets their state and runs frames so that
 * the camera can choose. An empty target is filled from the cars the player drives, while a target
 * already held, whether chosen or set by the game, stays until its car is destroyed. The
 * parameterised cases try the conditions of that choice one at a time.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::vehicle::CarCamera;
using packages::vehicle::VehicleController;
using packages::vehicle::VehicleInputs;

namespace {

// Returns neutral inputs, because only the presence of a program matters to these tests, not how
// it drives.
class Autopilot : public packages::vehicle::ProgramInput {
public:
    VehicleInputs Drive(const VehicleController&) override { return {}; }
};

// A city with the driving camera and nothing for it to follow yet.
struct CarCameraTest : ::testing::Test {
    testing_support::TestWorld world;
    CarCamera* camera = nullptr;

    void SetUp() override {
        world.LoadScene(
            2, [&](engine::Scene&) { camera = &GameObject::Create("RCCCamera").AddComponent<CarCamera>(); });
        world.Frame();
    }

    // As the game spawns its car: a copy of a template, at a spawn point.
    VehicleController& Spawn(const std::string& name, Vector3 at, bool playerControl = true) {
        GameObject& prototype = world.engine().templates().Create(name);
        // The flag is set on the prototype before copying, so the spawned car has it from its very
        // first frame. The returned controller belongs to the copy, not to the template.
        prototype.AddComponent<VehicleController>().playerControl = playerControl;
        GameObject& copy = engine::Instantiate(prototype, at, engine::Quaternion::identity());
        return *copy.GetComponent<VehicleController>();
    }

    // Holds only for a car facing +z, as Spawn leaves it, since the offset is measured along the
    // world's z axis. With a distance of 6 the camera must be between 5.5 and 6.5 m behind and
    // more than 1 m above.
    bool FollowsFromBehind(const VehicleController& car) const {
        const Vector3 offset = camera->transform().position() - car.transform().position();
        return camera->target.get() == &car && std::abs(offset.z + camera->distance) < 0.5f && offset.y > 1;
    }
};

TEST_F(CarCameraTest, FollowsTheSpawnedCarOnceThePlayerDrivesIt) {
    VehicleController& car = Spawn("PlayerCar", {40, 0, 40});
    car.SetPlayerControl(false);  // the player starts on foot
    world.Frames(3);
    EXPECT_FALSE(camera->target) << "a parked car is not the player's";

    car.SetPlayerControl(true);
    world.Frame();
    EXPECT_TRUE(FollowsFromBehind(car));

    // Losing player control rules a car out only as a new choice. It does not take away a target
    // the camera already has.
    car.SetPlayerControl(false);  // out of the car again: the camera keeps it
    world.Frame();
    EXPECT_EQ(camera->target.get(), &car);
}

// Which cars count as the player's when the camera has no target.
struct CandidateCase {
    const char* name;
    bool playerControl;
    // The player flag can still be on. The program alone is enough to rule the car out.
    bool drivenByProgram;
    // Switches only the controller component, while active switches the whole game object.
    bool enabled;
    bool active;
    bool taken;
};
void PrintTo(const CandidateCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CarCameraCandidateTest : public CarCameraTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(CarCameraCandidateTest, TakesOnlyAnActiveCarUnderPlayerControl) {
    const CandidateCase c = GetParam();
    VehicleController& car = Spawn("Car", {0, 0, 0}, c.playerControl);
    if (c.drivenByProgram) car.SetProgram(&car.gameObject().AddComponent<Autopilot>());
    // The whole state is set before the next frame, so the camera can't pick up the car in a
    // half-prepared state and then keep it.
    car.SetEnabled(c.enabled);
    car.gameObject().SetActive(c.active);
    world.Frames(2);
    EXPECT_EQ(camera->target.get() == &car, c.taken);
}

// Each refused case differs from the accepted first one in a single flag, so a failure names the
// condition that broke.
INSTANTIATE_TEST_SUITE_P(Cars, CarCameraCandidateTest,
                         ::testing::Values(CandidateCase{"PlayerControlled", true, false, true, true, true},
                                           CandidateCase{"PlayerControlOff", false, false, true, true, false},
                                           CandidateCase{"DrivenByAProgram", true, true, true, true, false},
                                           CandidateCase{"ControllerDisabled", true, false, false, true,
                                                         false},
                                           CandidateCase{"CarInactive", true, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarCameraTest, ATargetSetByTheGameIsKeptOverThePlayersCar) {
    // Player control is off, so the camera would not take this car by itself. The city car is the
    // one it would choose without SetTarget.
    VehicleController& raceCar = Spawn("RaceCar", {0, 0, 0}, false);
    VehicleController& cityCar = Spawn("CityCar", {50, 0, 0});
    camera->SetTarget(raceCar);
    world.Frames(2);
    EXPECT_TRUE(FollowsFromBehind(raceCar));
    EXPECT_NE(camera->target.get(), &cityCar);
}

TEST_F(CarCameraTest, ADestroyedTargetGivesWayToTheNextCarThePlayerDrives) {
    VehicleController& first = Spawn("First", {0, 0, 0});
    world.Frame();
    ASSERT_EQ(camera->target.get(), &first);

    // After the next frame the first reference is dead and must not be used. The camera's target
    // has to read as empty by then rather than point at the old car.
    engine::Destroy(first.gameObject());
    world.Frame();
    EXPECT_FALSE(camera->target);
    VehicleController& second = Spawn("Second", {-30, 0, 10});
    world.Frame();
    EXPECT_TRUE(FollowsFromBehind(second));
}

TEST_F(CarCameraTest, WithTheOptionOffOnlyASetTargetIsFollowed) {
    // Switched off before the car is spawned, as a target picked up earlier would be kept.
    camera->followPlayerCar = false;
    VehicleController& car = Spawn("PlayerCar", {0, 0, 0});
    world.Frames(2);
    EXPECT_FALSE(camera->target);
    camera->SetTarget(car);
    world.Frame();
    EXPECT_TRUE(FollowsFromBehind(car));
}

}  // namespace
