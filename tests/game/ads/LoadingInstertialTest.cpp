/*
 * Checks a timed sequence that runs while its object is enabled: it holds some animations, shows a
 * loading object, brings up the screens object after about half a second and restores the
 * animations after 2.6 seconds. The fixture builds these objects with the holder switched off, so
 * a test starts the sequence by activating it. Held and Restored describe the two states, and the
 * runs stop just before and just after each change.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "game/ads/Loading_Instertial.h"
#include "packages/uianim/PanelAnimation.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::Loading_Instertial;

namespace {

// A screen whose animations the sequence holds, with its loading child and the screens object.
struct LoadingInstertialTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* holder = nullptr;
    GameObject* screens = nullptr;
    GameObject* child = nullptr;
    GameObject* scripted = nullptr;
    engine::Animator* animator = nullptr;
    packages::uianim::PanelAnimation* panelAnimation = nullptr;

    void SetUp() override {
        world.LoadScene(1, [&](engine::Scene&) {
            screens = &GameObject::Create("LoadingScreens");
            screens->SetActive(false);
            child = &GameObject::Create("LoadingChild");
            child->SetActive(false);
            scripted = &GameObject::Create("ScriptedAnimation");
            GameObject& panel = GameObject::Create("Panel");
            animator = &panel.AddComponent<engine::Animator>();
            panelAnimation = &panel.AddComponent<packages::uianim::PanelAnimation>();
            holder = &GameObject::Create("AdBreak");
            // Switched off before the component is added, so that the sequence cannot start while
            // its references are still being filled in.
            holder->SetActive(false);
            auto& sequence = holder->AddComponent<Loading_Instertial>();
            sequence.LoadingScreens = screens;
            sequence.LoadingChild = child;
            sequence.Ani = animator;
            sequence.Ani_Scripted = scripted;
            sequence.aniscript = panelAnimation;
        });
    }

    // The screens object is left out because it changes at a different moment, so the tests check
    // it separately.
    bool Held() const {
        return child->activeSelf() && !animator->enabled() && !scripted->activeSelf() &&
               !panelAnimation->enabled();
    }
    // Not simply the negation of Held. With only some of the parts switched back both are false,
    // so a partial restore fails either check.
    bool Restored() const {
        return !child->activeSelf() && animator->enabled() && scripted->activeSelf() &&
               panelAnimation->enabled();
    }
};

// The name becomes part of the test's name, so it may hold only letters and digits.
struct ScaleCase {
    const char* name;
    float timeScale;
};

struct LoadingInstertialTimeTest : LoadingInstertialTest, ::testing::WithParamInterface<ScaleCase> {};

}  // namespace

// Held is expected right after activation, before any frame. The runs then add up to 0.45, 0.55,
// 2.55 and 2.7 seconds, which bracket the two changes. The same limits hold with the scale at 1, 0
// and 0.1, so the waits cannot depend on game time.
TEST_P(LoadingInstertialTimeTest, RunsItsTwoPointSixSecondsOnRealTime) {
    engine::Time::SetTimeScale(GetParam().timeScale);
    holder->SetActive(true);
    EXPECT_TRUE(Held());
    EXPECT_FALSE(screens->activeSelf());
    world.RunFor(0.45);
    EXPECT_FALSE(screens->activeSelf());
    world.RunFor(0.1);
    EXPECT_TRUE(screens->activeSelf());
    world.RunFor(2.0);  // 2.55 s
    EXPECT_TRUE(Held());
    world.RunFor(0.15);  // 2.7 s
    EXPECT_TRUE(Restored());
    EXPECT_TRUE(screens->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Scales, LoadingInstertialTimeTest,
                         ::testing::Values(ScaleCase{"Playing", 1}, ScaleCase{"Paused", 0},
                                           ScaleCase{"SlowMotion", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingInstertialTest, HiddenPartWayItStopsWhereItIsAndShownAgainStartsOver) {
    holder->SetActive(true);
    world.RunFor(1);
    holder->SetActive(false);
    // Far longer than the 1.6 seconds that were left, so a sequence still running would have
    // restored the animations by now.
    world.RunFor(5);
    EXPECT_TRUE(Held()) << "the remaining steps never happen";
    EXPECT_TRUE(screens->activeSelf());

    screens->SetActive(false);
    holder->SetActive(true);
    // Counted from the second showing. A sequence that resumed where it had stopped would be
    // finished well before this.
    world.RunFor(2.55);
    EXPECT_TRUE(Held());
    world.RunFor(0.15);
    EXPECT_TRUE(Restored());
}

TEST_F(LoadingInstertialTest, OptionalReferencesMayBeAbsent) {
    auto* sequence = holder->GetComponent<Loading_Instertial>();
    sequence->LoadingChild.Reset();
    sequence->Ani.Reset();
    sequence->Ani_Scripted.Reset();
    sequence->aniscript.Reset();
    holder->SetActive(true);
    // Long enough for the whole sequence. The child and the animator keep their initial state
    // because the sequence no longer refers to them.
    world.RunFor(3);
    EXPECT_TRUE(screens->activeSelf());
    EXPECT_FALSE(child->activeSelf());
    EXPECT_TRUE(animator->enabled());
}

TEST_F(LoadingInstertialTest, EnablingTheComponentAgainHoldsTheAnimationsForAFreshSequence) {
    auto* sequence = holder->GetComponent<Loading_Instertial>();
    holder->SetActive(true);
    world.RunFor(1);
    sequence->SetEnabled(false);
    sequence->SetEnabled(true);
    // The first sequence would have ended 1.6 seconds after the second enable. Being still held at
    // 2.55 shows that disabling the component cancelled it.
    world.RunFor(2.55);
    EXPECT_TRUE(Held()) << "the first enable's sequence restored them early";
    world.RunFor(0.15);
    EXPECT_TRUE(Restored());
}
