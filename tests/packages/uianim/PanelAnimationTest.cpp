/*
 * Checks the life of a panel's opening and closing animation: intro, loop, then an outro that
 * reports its end through a callback. The fixture gives every test an active panel with known
 * durations, and the tests step the world to just before or just after those times. They count
 * callback runs, since a completion must come neither early nor twice.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "packages/uianim/PanelAnimation.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using packages::uianim::PanelAnimation;
using Phase = PanelAnimation::Phase;

namespace {

// The scene holds the panel and its animation, so both pointers are good only while world is
// loaded. Intro and outro differ in length, 0.5 and 1 second, so one can't be mistaken for the
// other.
struct PanelAnimationTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* panel = nullptr;
    PanelAnimation* anim = nullptr;

    void SetUp() override {
        world.LoadScene(1, [&](engine::Scene&) {
            panel = &GameObject::Create("MissionPanel");
            anim = &panel->AddComponent<PanelAnimation>();
            anim->introDuration = 0.5f;
            anim->outroDuration = 1.0f;
        });
    }
};

}  // namespace

TEST_F(PanelAnimationTest, IntroRunsOnEnableThenLoops) {
    EXPECT_EQ(anim->phase(), Phase::Intro);
    EXPECT_EQ(anim->alpha(), 0);
    world.RunFor(0.6);
    EXPECT_EQ(anim->phase(), Phase::Loop);
    EXPECT_EQ(anim->alpha(), 1);

    // Switching off and on again needs no frame in between: the phase is back at the intro at
    // once.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(anim->phase(), Phase::Intro);
}

TEST_F(PanelAnimationTest, OutroCallsItsCompletionOnceAtItsEnd) {
    world.RunFor(0.6);
    int calls = 0;
    // The completion switches off the very panel that is being animated, so the callback must cope
    // with its owner going inactive during the call.
    anim->Outro([&] {
        ++calls;
        panel->SetActive(false);
    });
    world.RunFor(0.9);
    EXPECT_EQ(calls, 0) << "completed before the closing animation ended";
    EXPECT_TRUE(panel->activeSelf());
    world.RunFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panel->activeSelf());
    world.RunFor(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimationTest, OutroRunsOnScaledTime) {
    int calls = 0;
    anim->Outro([&] { ++calls; });
    // Game time adds up to 5 x 0.1 = 0.5 s here, then 0 over the 30 paused seconds, then 0.6 s,
    // which passes the 1 s outro at last.
    engine::Time::SetTimeScale(0.1f);
    world.RunFor(5);  // half a second of game time
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(0);
    world.RunFor(30);
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(1);
    world.RunFor(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelAnimationTest, ASecondOutroJoinsTheRunningOneAndEachCompletionRunsOnce) {
    int first = 0, second = 0;
    anim->Outro([&] { ++first; });
    world.RunFor(0.5);
    // Called half-way through the first outro. Both end by 1.1 s, whereas a restarted animation
    // would last until 1.5 s.
    anim->Outro([&] { ++second; });
    world.RunFor(0.6);  // the first outro's end, not a fresh second
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    world.RunFor(2);
    EXPECT_EQ(first + second, 2);
}

TEST_F(PanelAnimationTest, ReopeningDuringTheOutroDropsItsCompletion) {
    int calls = 0;
    anim->Outro([&] { ++calls; });
    world.RunFor(0.5);
    panel->SetActive(false);
    panel->SetActive(true);
    // Long enough for the rest of the dropped outro as well as for the whole new intro.
    world.RunFor(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(anim->phase(), Phase::Loop);
}

TEST_F(PanelAnimationTest, ADisabledPanelClosesAtOnce) {
    anim->SetEnabled(false);
    int calls = 0;
    // No frame is run, so the completion has to be called from within Outro itself.
    anim->Outro([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}
