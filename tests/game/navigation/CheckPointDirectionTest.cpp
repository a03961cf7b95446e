/*
 * Checks how CheckPointDirection turns its object towards the game manager's player car.
 * GuidanceScene starts with no car, and once GiveCar hands one over the component keeps its
 * transform in playerTransform and turns about the vertical axis. A frame has to run after each
 * change before the angles are read.
 */
#include <gtest/gtest.h>

#include "game/navigation/CheckPointDirection.h"
#include "tests/game/navigation/GuidanceScene.h"

using engine::GameObject;
using engine::Vector3;
using navigation_test::GuidanceScene;

namespace {

TEST(CheckPointDirection, WaitsForACarThenFacesItAboutTheVerticalOnly) {
    GuidanceScene scene;
    GameObject& arrow = GameObject::Create("Direction arrow");
    arrow.transform().SetPosition({0, 3, 0});
    auto& direction = arrow.AddComponent<game::CheckPointDirection>();
    scene.world.Frames(5);
    EXPECT_FALSE(direction.playerTransform);
    EXPECT_EQ(arrow.transform().rotation(), engine::Quaternion::identity());

    GameObject& car = scene.GiveCar({10, 0, 0});
    scene.world.Frame();
    EXPECT_EQ(direction.playerTransform.get(), &car.transform());
    // Yaw runs from +z towards +x, so a car at x = 10 lies at 90 degrees. The arrow hangs 3 above
    // the car, and a full look-at would tilt it down; the zero forward.y rules that out.
    EXPECT_NEAR(arrow.transform().eulerAngles().y, 90, 1e-2f);
    EXPECT_NEAR(arrow.transform().forward().y, 0, 1e-5f);

    car.transform().SetPosition({0, -20, -10});  // behind and far below
    scene.world.Frame();
    EXPECT_NEAR(arrow.transform().eulerAngles().y, 180, 1e-2f);
    EXPECT_NEAR(arrow.transform().forward().y, 0, 1e-5f);
}

TEST(CheckPointDirection, TakesTheCarWhenFirstStartedAndFollowsTheCarThatReplacesIt) {
    GuidanceScene scene;
    GameObject& first = scene.GiveCar({-10, 0, 0});
    auto& direction = GameObject::Create("Direction arrow").AddComponent<game::CheckPointDirection>();
    scene.world.Frame();
    EXPECT_EQ(direction.playerTransform.get(), &first.transform());
    EXPECT_NEAR(direction.transform().eulerAngles().y, 270, 1e-2f);

    engine::Destroy(first);
    // This frame runs with the old car destroyed and no new one given, so the component has to get
    // through it and still pick up the replacement afterwards.
    scene.world.Frame();
    scene.GiveCar({0, 0, 10});  // the race car takes the city car's place
    scene.world.Frame();
    EXPECT_NEAR(direction.transform().eulerAngles().y, 0, 1e-2f);
}

}  // namespace
