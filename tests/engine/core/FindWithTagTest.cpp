#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

// The first active object with the tag, in the order the scenes are walked everywhere else:
// depth first, a parent before its children, the loaded scene before the kept objects, and
// nothing under an inactive parent.
TEST(FindWithTag, FindsTheFirstActiveObjectInTheWalkOrder) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {
        auto tagged = [](const char* name, const char* tag, GameObject* parent = nullptr) -> GameObject& {
            GameObject& o = GameObject::Create(name, parent);
            o.tag = tag;
            return o;
        };
        GameObject& a = tagged("a", "Self");
        tagged("a.child", "Self", &a);
        GameObject& b = tagged("b", "Untagged");
        GameObject& deep = tagged("b.child", "Untagged", &b);
        tagged("b.grandchild", "Deep", &deep);
        GameObject& hidden = tagged("hidden", "Untagged");
        tagged("hidden.child", "Hidden", &hidden);
        hidden.SetActive(false);
        tagged("c", "Deep");
        tagged("d", "Hidden");
        tagged("e", "Kept");
    });
    GameObject& kept = GameObject::Create("kept");
    kept.tag = "Kept";
    engine::DontDestroyOnLoad(kept);
    const struct {
        std::string tag;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"Self", "a"}, {"Deep", "b.grandchild"}, {"Hidden", "d"}, {"Kept", "e"}, {"Missing", nullptr},
    };
    for (const auto& c : cases) {
        const GameObject* found = GameObject::FindWithTag(c.tag);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.tag;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.tag;
        EXPECT_EQ(found->name, c.expected) << c.tag;
        EXPECT_EQ(found, GameObject::FindGameObjectsWithTag(c.tag).front()) << c.tag;
    }
}

}  // namespace
