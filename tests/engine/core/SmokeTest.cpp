/*
 * Checks that an object created while a scene loads can still be found by name three frames later.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

TEST(Smoke, Builds) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) { engine::GameObject::Create("a"); });
    world.Frames(3);
    EXPECT_NE(engine::GameObject::Find("a"), nullptr);
}
