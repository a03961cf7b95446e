/*
 * Runs a full race with physically simulated cars instead of racers slid along the line, to show
 * that the computer driver, the vehicle and the race manager work together. The player's template
 * carries its own RaceAI, so no input is needed. The scene is built with the setup inactive and
 * the events subscribed, then the setup is switched on and frames run until the results appear or
 * time runs out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TemplateLibrary.h"
#include "packages/racing/RaceAI.h"
#include "packages/racing/RaceManager.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::racing::RaceAI;
using packages::racing::RaceManager;
using packages::vehicle::VehicleController;
using State = RaceManager::State;

namespace {

GameObject& CarTemplate(testing_support::TestWorld& world, const std::string& name, bool autopilot) {
    GameObject& t = world.engine().templates().Create(name);
    // The computer driver is given to the controller as its program, so this call has to come
    // first to supply the controller.
    VehicleController& car = packages::vehicle::AddCarComponents(t);
    // The player's seat is taken by the same computer driver the opponents get.
    if (autopilot) car.SetProgram(&t.AddComponent<RaceAI>());
    return t;
}

}  // namespace

// Real cars on a rounded 90 m by 60 m circuit, the player's one driven by an autopilot.
TEST(RaceWithCars, ATwoLapRaceWithOneOpponentReachesResultsRaisingEachMomentOnceInOrder) {
    testing_support::TestWorld world;
    GameObject& playerTemplate = CarTemplate(world, "PlayerCar", true);
    GameObject& opponentTemplate = CarTemplate(world, "OpponentCar", false);
    RaceManager* race = nullptr;
    packages::vehicle::CarCamera* camera = nullptr;
    std::vector<std::string> events;
    // Declared after world and events and so destroyed first, since the handlers refer to events.
    std::vector<engine::Subscription> subscriptions;
    GameObject* setup = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        ground.SetSize({1000, 1, 1000});
        ground.SetCenter({0, -0.5f, 0});
        camera = &GameObject::Create("DrivingCamera").AddComponent<packages::vehicle::CarCamera>();

        setup = &GameObject::Create("RaceSetup");
        setup->SetActive(false);
        race = &setup->AddComponent<RaceManager>();
        race->laps = 2;
        race->opponentCount = 1;
        race->playerRacerTemplate = &playerTemplate;
        race->opponentTemplates = {&opponentTemplate};
        // Each corner is cut by a 10 m by 10 m diagonal instead of a right angle. Straights of 240
        // m and four diagonals of 14.1 m make a lap of about 297 m.
        const Vector3 line[] = {{0, 0, 30},  {0, 0, 60}, {10, 0, 70}, {80, 0, 70}, {90, 0, 60},
                                {90, 0, 10}, {80, 0, 0}, {10, 0, 0},  {0, 0, 10}};
        for (Vector3 p : line) {
            auto& w = GameObject::Create("Waypoint", setup);
            // The order of the points sets the driving direction, and the first one follows a 20 m
            // straight, so the grid behind the line has straight road.
            w.transform().SetPosition(p);
            race->trackWaypoints.emplace_back(&w.transform());
        }
        subscriptions.push_back(race->onRacersSpawned.Subscribe([&] { events.push_back("racers spawned"); }));
        subscriptions.push_back(race->onPlayerRacerSpawned.Subscribe(
            [&](GameObject& car) { events.push_back("player spawned: " + car.name); }));
        subscriptions.push_back(
            race->onCountdownEnded.Subscribe([&] { events.push_back("countdown ended"); }));
        subscriptions.push_back(race->onPlayerRaceEnded.Subscribe(
            [&](const packages::racing::RaceResults&) { events.push_back("player finished"); }));
    });
    // A step of 5 ms gives 200 physics steps per second of game time, more than three for each
    // frame at 60 frames a second.
    engine::Time::SetFixedDeltaTime(0.005f);
    setup->SetActive(true);

    // Allows 7200 frames, two minutes at 60 a second. Two laps are about 593 m, so after the
    // countdown and the 3 s before the results a car averaging a little over 5 m/s still makes it.
    for (int frame = 0; frame < 60 * 120 && race->state() != State::Results; ++frame) world.Frame();

    ASSERT_EQ(race->state(), State::Results)
        << "the player's car drove " << race->playerRacer()->raceDistance() << " m of "
        << 2 * race->trackLength();
    const std::vector<std::string> expected = {"racers spawned", "player spawned: PlayerCar",
                                               "countdown ended", "player finished"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(race->statusText(), "RACE COMPLETED");
    EXPECT_EQ(race->playerRacer()->lapsCompleted(), 2);
    // The test never sets a target itself, so finding the player's car here shows that the camera
    // was pointed at it during the race.
    ASSERT_TRUE(camera->target);
    EXPECT_EQ(&camera->target->gameObject(), &race->playerRacer()->gameObject());
    for (const auto& racer : race->racers()) {
        // The race ends on the player's finish, so the opponent need not complete both laps; more
        // than one full lap is enough to show that it can drive the circuit.
        EXPECT_GT(racer->raceDistance(), race->trackLength()) << racer->racerName << " did not get round";
        // Ground contact at the end rules out a car that got round but was left overturned or in
        // the air.
        EXPECT_TRUE(racer->GetComponent<VehicleController>()->groundContact()) << racer->racerName;
    }
}
