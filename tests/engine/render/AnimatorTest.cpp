#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(AnimatorTest, KeepsItsStateAndParameters) {
    testing_support::TestWorld world;
    auto& animator = engine::GameObject::Create("Icon").AddComponent<engine::Animator>();
    animator.defaultState = "Spin";
    EXPECT_EQ(animator.currentState(), "Spin");
    animator.Play("Tick");
    EXPECT_EQ(animator.currentState(), "Tick");

    animator.SetTrigger("Open");
    EXPECT_TRUE(animator.IsTriggerSet("Open"));
    animator.ResetTrigger("Open");
    EXPECT_FALSE(animator.IsTriggerSet("Open"));

    animator.SetBool("Drive", true);
    animator.SetFloat("Speed", 3.5f);
    animator.SetInteger("Gear", 2);
    EXPECT_TRUE(animator.GetBool("Drive"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 3.5f);
    EXPECT_EQ(animator.GetInteger("Gear"), 2);
    EXPECT_FALSE(animator.GetBool("Unset"));
    EXPECT_EQ(animator.GetInteger("Unset"), 0);
}

}  // namespace
