/*
 * Checks that CheckPointLookAt turns its object about the vertical axis towards an active object
 * tagged "Player". No game manager takes part; the tag and the active state decide who is faced.
 * The parameter cases place one player on each side of a raised marker, and the last test switches
 * two players on and off between frames to see the marker change over.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/navigation/CheckPointLookAt.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Yaw is counted from +z towards +x and read in the range from 0 to 360, so a player at x = -4 is
// expected at 270 and not at -90.
struct FacingCase {
    const char* name;
    Vector3 player;
    float expectedYaw;  // degrees
};

class LookAtPlayer : public ::testing::TestWithParam<FacingCase> {};

// A marker on a pole at (0, 5, 0) turns only about the vertical axis, whatever the player's height.
TEST_P(LookAtPlayer, FacesThePlayerSeenAtItsOwnHeight) {
    const FacingCase& c = GetParam();
    testing_support::TestWorld world;
    GameObject* marker = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        marker = &GameObject::Create("Marker");
        marker->transform().SetPosition({0, 5, 0});
        marker->AddComponent<game::CheckPointLookAt>();
        // The player is created after the marker's component, so the component cannot count on
        // finding it at the moment it is added.
        GameObject& player = GameObject::Create("Character");
        player.tag = "Player";
        player.transform().SetPosition(c.player);
    });
    world.Frame();
    const Vector3 forward = marker->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-5f) << c.name;
    EXPECT_NEAR(marker->transform().eulerAngles().y, c.expectedYaw, 1e-2f) << c.name;
    // Only the rotation may change; the marker keeps its place on the pole.
    EXPECT_EQ(marker->transform().position(), Vector3(0, 5, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, LookAtPlayer,
                         ::testing::Values(FacingCase{"ahead, below", {0, 0, 10}, 0},
                                           FacingCase{"to the right, above", {10, 20, 0}, 90},
                                           FacingCase{"behind", {0, 5, -3}, 180},
                                           FacingCase{"to the left", {-4, 1, 0}, 270}));

TEST(LookAtPlayer, FollowsTheFirstActivePlayerAndStaysWhenThereIsNone) {
    testing_support::TestWorld world;
    GameObject* marker = nullptr;
    GameObject* car = nullptr;
    GameObject* walker = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        marker = &GameObject::Create("Marker");
        marker->AddComponent<game::CheckPointLookAt>();
        car = &GameObject::Create("Car");
        car->tag = "Player";
        car->transform().SetPosition({10, 0, 0});
        walker = &GameObject::Create("Character");
        walker->tag = "Player";
        walker->transform().SetPosition({-10, 0, 0});
        // Both objects carry the tag, but no more than one is active in any frame, so the result
        // does not depend on the order in which they are searched. The car at x = 10 gives 90 and
        // the walker at x = -10 gives 270, so the yaw tells which one is faced.
        walker->SetActive(false);
    });
    world.Frame();
    EXPECT_NEAR(marker->transform().eulerAngles().y, 90, 1e-2f);
    car->SetActive(false);
    walker->SetActive(true);
    world.Frame();
    EXPECT_NEAR(marker->transform().eulerAngles().y, 270, 1e-2f);
    // With nobody left to face, the marker has to keep its last yaw of 270 and not return to 0.
    walker->SetActive(false);
    world.Frame();
    EXPECT_NEAR(marker->transform().eulerAngles().y, 270, 1e-2f);
}

}  // namespace
