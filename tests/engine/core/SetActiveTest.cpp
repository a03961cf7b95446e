#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SetActive.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Ref;

// An unset reference and one whose object is gone are never shown, and showing them does
// nothing; a child under a hidden parent is active itself but not shown in the hierarchy.
TEST(SetActive, TreatsAMissingObjectAsHiddenAndTellsItsOwnFlagFromItsHierarchy) {
    testing_support::TestWorld world;
    GameObject& panel = GameObject::Create("Panel");
    Ref<GameObject> child = &GameObject::Create("Button", &panel);
    Ref<GameObject> gone = &GameObject::Create("Gone");
    engine::Destroy(*gone);
    world.Frame();
    for (const Ref<GameObject>& missing : {Ref<GameObject>{}, gone}) {
        engine::SetActive(missing, true);
        EXPECT_FALSE(engine::IsActiveSelf(missing));
        EXPECT_FALSE(engine::IsActiveInHierarchy(missing));
    }

    engine::SetActive(&panel, false);
    EXPECT_TRUE(engine::IsActiveSelf(child));
    EXPECT_FALSE(engine::IsActiveInHierarchy(child));
    engine::SetActive(&panel, true);
    EXPECT_TRUE(engine::IsActiveInHierarchy(child));
    engine::SetActive(child, false);
    EXPECT_FALSE(engine::IsActiveSelf(child));
    EXPECT_FALSE(engine::IsActiveInHierarchy(child));
}

}  // namespace
