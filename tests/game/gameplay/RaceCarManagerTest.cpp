/*
 * Tests a race car's lights and shadow, its progress through the race checkpoints, and the
 * single-instance rule of three race components. The light tests feed fixed pedal inputs to a car
 * on flat ground, run the world and compare the lights with the controller's state. The checkpoint
 * tests push a body through trigger volumes at constant speed and read the pass count, the visible
 * checkpoint and the number of flashes. Inputs, counts and velocities are set after the scene is
 * loaded, since loading creates the objects they belong to.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RaceOpponentsManager.h"
#include "game/gameplay/RacingCarManager.h"
#include "game/gameplay/RacingModeHandler.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using game::RacingCarManager;
using game::RacingModeHandler;
using testing_support::TestWorld;

namespace {

// Hands the controller the same inputs at each Drive call until a test assigns new ones, so a
// pedal can change in mid-run without touching the controller.
class FixedInputs : public packages::vehicle::ProgramInput {
public:
    packages::vehicle::VehicleInputs inputs;
    packages::vehicle::VehicleInputs Drive(const packages::vehicle::VehicleController&) override {
        return inputs;
    }
};

// A race car with its brake lights, reversing light and blob shadow as children, all hidden.
struct LitCar {
    GameObject* car = nullptr;
    GameObject* brakeLights = nullptr;
    GameObject* reverseLight = nullptr;
    GameObject* shadow = nullptr;
    FixedInputs* driver = nullptr;
};

LitCar MakeLitCar(Vector3 at) {
    LitCar c;
    c.car = &GameObject::Create("Race car");
    // The car stays inactive while it is put together, so the lights component has its three
    // references set before the car is switched on at the end.
    c.car->SetActive(false);
    c.car->transform().SetPosition(at);
    auto& controller = packages::vehicle::AddCarComponents(*c.car);
    c.driver = &c.car->AddComponent<FixedInputs>();
    controller.SetProgram(c.driver);
    c.brakeLights = &GameObject::Create("Brake lights", c.car);
    c.reverseLight = &GameObject::Create("Reverse light", c.car);
    c.shadow = &GameObject::Create("Shadow", c.car);
    // The renderer starts off as well as the object, so the lights test can tell that it was
    // switched on during the run.
    c.shadow->AddComponent<engine::MeshRenderer>().SetEnabled(false);
    for (GameObject* g : {c.brakeLights, c.reverseLight, c.shadow}) g->SetActive(false);
    auto& lights = c.car->AddComponent<RacingCarManager>();
    lights.brakeLights = c.brakeLights;
    lights.reverseLight = c.reverseLight;
    lights.carShadow = c.shadow;
    c.car->SetActive(true);
    return c;
}

// Loads scene 2 with a lit car standing on flat ground, its physics stepped every 5 ms.
LitCar LoadLitCarOnGround(TestWorld& world) {
    LitCar car;
    world.LoadScene(2, [&](engine::Scene&) {
        auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        ground.SetSize({400, 1, 400});
        // A 1 m thick box centred at y = -0.5 has its top face at y = 0, and the car starts 0.6 m
        // above that to settle on it.
        ground.SetCenter({0, -0.5f, 0});
        car = MakeLitCar({0, 0.6f, 0});
    });
    engine::Time::SetFixedDeltaTime(0.005f);
    return car;
}

// The brake lights switch on at 0.1 of either the brake or the handbrake. The two are judged
// apart: 0.09 on both adds up to 0.18 yet leaves the lights off.
struct LightsCase {
    const char* name;
    float throttle, brake, handbrake;
    bool brakeLightsOn;
};

class RaceCarLights : public ::testing::TestWithParam<LightsCase> {};

TEST_P(RaceCarLights, FollowTheControllersInputsAndDirection) {
    const LightsCase& c = GetParam();
    TestWorld world;
    const LitCar car = LoadLitCarOnGround(world);
    car.driver->inputs = {c.throttle, c.brake, c.handbrake, 0};
    world.RunFor(1);
    auto* controller = car.car->GetComponent<packages::vehicle::VehicleController>();
    EXPECT_EQ(car.brakeLights->activeSelf(), c.brakeLightsOn) << c.name;
    // Compared with the controller's own direction instead of a fixed value, because a held brake
    // on a standing car can select reverse, so a braking case may light this one too.
    EXPECT_EQ(car.reverseLight->activeSelf(), controller->direction() == -1) << c.name;
    EXPECT_TRUE(car.shadow->activeSelf()) << c.name;
    EXPECT_TRUE(car.shadow->GetComponent<engine::MeshRenderer>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceCarLights,
                         ::testing::Values(LightsCase{"brake 0.1", 0, 0.1f, 0, true},
                                           LightsCase{"brake 0.09", 0, 0.09f, 0, false},
                                           LightsCase{"handbrake 0.1", 0, 0, 0.1f, true},
                                           LightsCase{"both just under", 0, 0.09f, 0.09f, false},
                                           LightsCase{"full brake", 0, 1, 0, true},
                                           LightsCase{"throttle only", 1, 0, 0, false}),
                         [](const ::testing::TestParamInfo<LightsCase>& info) {
                             // Case names hold spaces and dots, which GoogleTest does not accept
                             // in a test name, so they go through CaseName first.
                             return testing_support::CaseName(info.param.name);
                         });

TEST(RaceCarLights, TheReversingLightShowsWhileReversingAndTheShadowOnlyOnTheGround) {
    TestWorld world;
    const LitCar car = LoadLitCarOnGround(world);
    auto* controller = car.car->GetComponent<packages::vehicle::VehicleController>();
    car.driver->inputs = {0, 1, 0, 0};  // braking from a standstill selects reverse
    world.RunFor(1);
    ASSERT_EQ(controller->direction(), -1);
    EXPECT_TRUE(car.reverseLight->activeSelf());
    car.driver->inputs = {1, 0, 0, 0};
    world.RunFor(1);
    ASSERT_EQ(controller->direction(), 1);
    EXPECT_FALSE(car.reverseLight->activeSelf());

    // Lifted 30 m up, the car cannot come back down within the 0.1 s that follows, so it is clear
    // of the ground when the shadow is checked.
    car.car->GetComponent<engine::Rigidbody>()->SetPosition({0, 30, 0});
    world.RunFor(0.1);
    ASSERT_FALSE(controller->groundContact());
    EXPECT_FALSE(car.shadow->activeSelf());
}

TEST(RaceCarLights, UnsetLightsAreSkipped) {
    TestWorld world;
    RacingCarManager* lights = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        GameObject& car = GameObject::Create("Race car");
        packages::vehicle::AddCarComponents(car);
        lights = &car.AddComponent<RacingCarManager>();
    });
    world.RunFor(0.5);
    // Nothing here assigns carController, so a set reference shows that the component found one
    // itself, with the light and shadow references left empty.
    EXPECT_TRUE(lights->carController);
}

// Three race checkpoints 10 m apart along +z, the first one shown, and a car gliding through
// them at 10 m/s; the game manager's flash image records every flash.
class RaceCheckpoints : public ::testing::Test {
protected:
    void Build(bool withGameManager) {
        world.LoadScene(2, [&](engine::Scene&) {
            if (withGameManager) {
                // This local hides the fixture's manager member inside the block; the member is
                // assigned further down, with the car's component.
                GameObject& manager = GameObject::Create("GameManager");
                manager.SetActive(false);
                auto& gm = manager.AddComponent<game::GameManager>();
                flash = &GameObject::Create("Flash").AddComponent<engine::Image>();
                flash->color = {1, 1, 1, 0};
                gm.flashImage = flash;
                manager.SetActive(true);
            }
            handler = &GameObject::Create("Race checkpoints").AddComponent<RacingModeHandler>();
            for (int i = 0; i < 3; ++i) {
                GameObject& cp = GameObject::Create("Race checkpoint " + std::to_string(i));
                cp.tag = "CheckPoint";
                // The centres lie at z = 10, 20 and 30, and each box is 1 m deep, so the first
                // spans z = 9.5 to 10.5. In height they span y = -1 to 3.
                cp.transform().SetPosition({0, 1, 10.0f * static_cast<float>(i + 1)});
                auto& box = cp.AddComponent<engine::BoxCollider>();
                box.SetTrigger(true);
                box.SetSize({10, 4, 1});
                cp.SetActive(i == 0);
                handler->racingCheckpoints.emplace_back(&cp);
            }
            GameObject& car = GameObject::Create("Race car");
            car.tag = "Player";
            car.AddComponent<engine::BoxCollider>();
            body = &car.AddComponent<engine::Rigidbody>();
            // There is no ground in this scene, so with gravity on the car would drop below the
            // volumes before reaching them.
            body->useGravity = false;
            body->mass = 1200;
            manager = &car.AddComponent<RacingCarManager>();
        });
        engine::Time::SetFixedDeltaTime(0.005f);
    }
    GameObject& Checkpoint(int i) { return *handler->racingCheckpoints[static_cast<std::size_t>(i)]; }
    // Glides for `seconds`, counting the flashes that begin.
    void Glide(double seconds) {
        // Set again on each call, so distance follows from time: 1.5 s is 90 frames and about 15
        // m.
        body->SetVelocity({0, 0, 10});
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames; ++f) {
            world.Frame();
            // A flash counts on the frame its alpha rises above 0, so one that fades over many
            // frames counts once. Without a game manager flash is null and nothing counts.
            const bool lit = flash && flash->color.a > 0;
            if (lit && !wasLit) ++flashes;
            wasLit = lit;
        }
    }

    TestWorld world;
    RacingModeHandler* handler = nullptr;
    engine::Rigidbody* body = nullptr;
    RacingCarManager* manager = nullptr;
    engine::Image* flash = nullptr;
    int flashes = 0;
    // A member, not a local of Glide, so a flash still fading when one glide ends is not counted
    // again by the next.
    bool wasLit = false;
};

TEST_F(RaceCheckpoints, EachPassShowsTheNextAndFlashesUntilTheLastShowsNothing) {
    Build(true);
    Glide(1.5);  // through the first
    EXPECT_EQ(manager->checkPointIndex, 1);
    EXPECT_FALSE(Checkpoint(0).activeSelf());
    EXPECT_TRUE(Checkpoint(1).activeSelf());
    EXPECT_FALSE(Checkpoint(2).activeSelf());
    EXPECT_EQ(flashes, 1);
    // The car ends near z = 40. A count of 3 equals the number of checkpoints, so there is no next
    // one to show.
    Glide(2.5);  // through the other two
    EXPECT_EQ(manager->checkPointIndex, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checkpoint(i).activeSelf()) << i;
    EXPECT_EQ(flashes, 3);
    EXPECT_LE(flash->color.a, 0);  // every flash has run its course
}

TEST_F(RaceCheckpoints, TheHandlerShowsTheFirstAndLeavesTheOthersAsTheSceneSetThem) {
    Build(true);
    // Both changes come before the first frame, when the handler does its work: it shows the first
    // checkpoint again but leaves the third visible and the second hidden.
    Checkpoint(0).SetActive(false);
    Checkpoint(2).SetActive(true);
    world.Frame();
    EXPECT_TRUE(Checkpoint(0).activeSelf());
    EXPECT_FALSE(Checkpoint(1).activeSelf());
    EXPECT_TRUE(Checkpoint(2).activeSelf());
}

TEST_F(RaceCheckpoints, AnyCheckpointVolumeAdvancesTheRaceEvenOutOfOrder) {
    Build(true);
    world.Frame();  // the handler has shown the first
    Checkpoint(0).SetActive(false);
    Checkpoint(2).SetActive(true);  // the third stands alone on the road
    Glide(1);
    EXPECT_EQ(manager->checkPointIndex, 0);
    // Roughly 32 m from the start. The pass hides the volume that was hit, raises the count from 0
    // to 1 and shows the checkpoint at that new index, whichever volume it was.
    Glide(2.2);  // through the third
    EXPECT_EQ(manager->checkPointIndex, 1);
    EXPECT_FALSE(Checkpoint(2).activeSelf());
    EXPECT_TRUE(Checkpoint(1).activeSelf());  // shown next, though the car is past it

    body->SetPosition({0, 1, 0});
    Checkpoint(0).SetActive(true);
    // About 12 m: past the first volume and short of the second, which is visible at z = 20, so
    // exactly one more pass is counted.
    Glide(1.2);  // through the first, which shows the third again
    EXPECT_EQ(manager->checkPointIndex, 2);
    EXPECT_FALSE(Checkpoint(0).activeSelf());
    EXPECT_TRUE(Checkpoint(2).activeSelf());
}

struct SetCountCase {
    std::int32_t before;  // the count the scene set
    std::int32_t after;   // once the first checkpoint is passed
};

class RaceCheckpointsFromASetCount : public RaceCheckpoints,
                                     public ::testing::WithParamInterface<SetCountCase> {};

// A count with no checkpoint at it shows none, and the largest count stays where it is.
TEST_P(RaceCheckpointsFromASetCount, APassWithNoCheckpointAtTheCountShowsNothingButFlashes) {
    Build(true);
    manager->checkPointIndex = GetParam().before;
    Glide(1.5);
    EXPECT_EQ(manager->checkPointIndex, GetParam().after);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checkpoint(i).activeSelf()) << i;
    EXPECT_EQ(flashes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceCheckpointsFromASetCount,
                         ::testing::Values(SetCountCase{-5, -4}, SetCountCase{2, 3},
                                           SetCountCase{std::numeric_limits<std::int32_t>::max(),
                                                        std::numeric_limits<std::int32_t>::max()}));

TEST_F(RaceCheckpoints, WithoutAGameManagerTheRaceStillAdvancesWithoutAFlash) {
    Build(false);
    Glide(4);
    EXPECT_EQ(manager->checkPointIndex, 3);
    EXPECT_EQ(flashes, 0);
}

TEST(RaceSingleInstances, TheFirstOfEachStaysTheInstance) {
    TestWorld world;
    std::vector<RacingCarManager*> cars;
    std::vector<RacingModeHandler*> handlers;
    std::vector<game::RaceOpponentsManager*> opponents;
    world.LoadScene(2, [&](engine::Scene&) {
        for (int i = 0; i < 2; ++i) {
            GameObject& g = GameObject::Create("Race part " + std::to_string(i));
            cars.push_back(&g.AddComponent<RacingCarManager>());
            handlers.push_back(&g.AddComponent<RacingModeHandler>());
            opponents.push_back(&g.AddComponent<game::RaceOpponentsManager>());
        }
    });
    world.Frame();
    EXPECT_EQ(RacingCarManager::Instance.get(), cars[0]);
    EXPECT_EQ(RacingModeHandler::instance.get(), handlers[0]);
    EXPECT_EQ(game::RaceOpponentsManager::Instance.get(), opponents[0]);
    engine::Destroy(cars[0]->gameObject());
    world.Frame();
    EXPECT_FALSE(RacingCarManager::Instance);  // absent with its scene object, not handed on
}

}  // namespace
