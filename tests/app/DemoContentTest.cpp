/*
 * Plays the shipped content in an in-process world and judges the run by its log, its objects and
 * its stored settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/DemoComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentLoader.h"
#include "packages/traffic/TrafficSystem.h"
#include "tests/support/TestWorld.h"

namespace {

// The shipped content loads, and the demo car drives a lap of the block on the physics car.
TEST(DemoContent, LoadsAndTheCarDrivesALap) {
    // Declared before the world, so it is destroyed after it.
    engine::LogCapture log;
    testing_support::TestWorld world;
    citydrive_app::RegisterDemoComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
    world.engine().scenes().LoadScene(0);
    world.Frame();
    ASSERT_NE(engine::GameObject::Find("PlayerCar"), nullptr);

    world.RunFor(30);
    EXPECT_NE(engine::GameObject::Find(packages::traffic::TrafficSystem::kContainerName), nullptr);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    bool lapped = false;
    // rfind from position 0 matches only at the start of a line.
    for (const std::string& line : log.lines()) lapped = lapped || line.rfind("Lap 1 at ", 0) == 0;
    EXPECT_TRUE(lapped);
    EXPECT_EQ(world.platform().settings.GetInt("DemoRuns"), 1);
}

}  // namespace
