/*
 * Follows a car from JSON content to driving on the ground. The text is written to a temporary
 * directory, loaded as a template, instantiated above a ground box and driven with player input.
 * The order matters: component types are registered before loading, and the car settles before the
 * throttle is pressed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/VehicleComponents.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using packages::vehicle::DriveWheels;
using packages::vehicle::VehicleController;

// A car as content describes it: body, box and controller with its own wheel layout.
TEST(CarTemplate, ACarTemplateFromContentLoadsItsWheelLayoutAndDrives) {
    testing_support::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir / "cars.json") << R"({"templates": [{
        "name": "Pickup",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1800}},
            {"type": "BoxCollider", "fields": {"size": [2, 1.2, 5], "center": [0, 0.4, 0]}},
            {"type": "VehicleController", "fields": {
                "frontAxle": 1.6, "rearAxle": -1.5, "axleHalfWidth": 0.85, "wheelRadius": 0.4,
                "driveWheels": "All", "maxEngineForce": 9000}}]}]})";

    testing_support::TestWorld world;
    // The content names its components by type, so the vehicle types must be known before
    // LoadTemplates reads them.
    packages::vehicle::RegisterVehicleComponents(engine::Components());
    engine::ContentLoader(dir.path()).LoadTemplates("cars.json");
    const GameObject* pickup = world.engine().templates().Find("Pickup");
    ASSERT_NE(pickup, nullptr);

    VehicleController* car = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        ground.SetSize({500, 1, 500});
        ground.SetCenter({0, -0.5f, 0});
        // The ground's top is at height 0, so the car starts a little above it and drops onto its
        // wheels.
        car = engine::Instantiate(*pickup, {0, 0.8f, 0}, engine::Quaternion::identity())
                  .GetComponent<VehicleController>();
    });
    ASSERT_NE(car, nullptr);
    // Values from the file, checked on the copy, so both loading and instantiating have to carry
    // them over.
    EXPECT_EQ(car->frontAxle, 1.6f);
    EXPECT_EQ(car->driveWheels, DriveWheels::All);

    engine::Time::SetFixedDeltaTime(0.005f);
    // Gives the car a second to land, so that all four wheels can be counted before it moves.
    world.RunFor(1);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    packages::vehicle::PlayerInput::Set({1, 0, 0, 0});
    world.RunFor(2);
    EXPECT_GT(car->transform().position().z, 5);
}
