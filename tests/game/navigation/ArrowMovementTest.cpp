/*
 * Runs ArrowMovement in a test world and checks the texture offset it leaves on its material. The
 * x offset is minus the scroll speed times the game's time, so the time scale slows or stops it,
 * and components that share a material agree on it. The material is fetched from the asset library
 * and handed to the component by each test that needs one.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/AssetLibrary.h"
#include "game/navigation/ArrowMovement.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The expected offset is -scrollSpeed * timeScale * realSeconds: slow motion gives -(0.5 * 0.1 *
// 4) = -0.2.
struct ScrollCase {
    const char* name;
    float scrollSpeed;
    float timeScale;
    double realSeconds;
    float expectedOffsetX;  // texture widths
};

class ArrowScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ArrowScroll, TheOffsetFollowsGameTime) {
    const ScrollCase& c = GetParam();
    testing_support::TestWorld world;
    engine::Material& material = engine::Assets().Get<engine::Material>("Arrows");
    // Starting away from zero proves that both axes are written. The y of 0.7 has to become 0, and
    // in the paused case x has to go from 0.3 to 0 although game time stands still.
    material.SetMainTextureOffset({0.3f, 0.7f});
    world.LoadScene(2, [&](engine::Scene&) {
        auto& arrows = GameObject::Create("Arrows").AddComponent<game::ArrowMovement>();
        arrows.material = &material;
        arrows.scrollSpeed = c.scrollSpeed;
    });
    engine::Time::SetTimeScale(c.timeScale);
    world.RunFor(c.realSeconds);
    const Vector2 offset = material.mainTextureOffset();
    EXPECT_NEAR(offset.x, c.expectedOffsetX, 1e-4f) << c.name;
    EXPECT_EQ(offset.y, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowScroll,
                         ::testing::Values(ScrollCase{"default speed for 4 s", 0.5f, 1, 4, -2},
                                           ScrollCase{"twice as fast", 1, 1, 4, -4},
                                           ScrollCase{"slow motion", 0.5f, 0.1f, 4, -0.2f},
                                           ScrollCase{"paused", 0.5f, 0, 4, 0}));

TEST(ArrowScroll, EveryRendererOfTheMaterialSeesTheSameScroll) {
    testing_support::TestWorld world;
    engine::Material& material = engine::Assets().Get<engine::Material>("Arrows");
    world.LoadScene(2, [&](engine::Scene&) {
        // The scroll speed is left at its default of 0.5, which the expectation at the end of this
        // test relies on.
        GameObject::Create("Arrows A").AddComponent<game::ArrowMovement>().material = &material;
    });
    world.RunFor(2);
    // Two seconds of game time have passed by now, so the offset is near -1. A component that
    // counted from its own start would pull the shared offset back to about 0 on the next frame.
    auto& late = GameObject::Create("Arrows B").AddComponent<game::ArrowMovement>();
    late.material = &material;
    world.Frame();
    // Started late, the second strip still reads the game's clock: nothing jumps back to zero.
    EXPECT_NEAR(material.mainTextureOffset().x, -0.5f * engine::Time::time(), 1e-4f);
}

TEST(ArrowScroll, NoMaterialIsSkipped) {
    testing_support::TestWorld world;
    game::ArrowMovement* arrows = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        arrows = &GameObject::Create("Arrows").AddComponent<game::ArrowMovement>();
    });
    // A second of frames has to run with the reference empty; the component must neither fail nor
    // find a material for itself.
    world.RunFor(1);
    EXPECT_FALSE(arrows->material);
    EXPECT_EQ(arrows->scrollSpeed, 0.5f);
}

}  // namespace
