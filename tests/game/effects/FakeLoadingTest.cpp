/*
 * Drives a timed loading panel through simulated frames and checks its percentage label, circle
 * fill and final hiding. Tests call Build first, which loads a scene and wires the component, then
 * advance the clock with RunFor or Frames and read the widgets back. The component sits on the
 * panel it hides, so hiding the panel also stops the component. Checks fall a little before and
 * after a deadline, because time moves in whole frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/FakeLoading.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::FakeLoading;

namespace {

// A loading panel that carries the component, with its circle and percentage as children.
struct FakeLoadingTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* panel = nullptr;
    FakeLoading* loading = nullptr;
    engine::Text* label = nullptr;
    engine::Image* circle = nullptr;

    // The fields are filled in after AddComponent but still inside the scene callback. The load
    // begins before LoadScene returns, since a zero duration already shows 100% with no frame run,
    // so a field set after Build would come too late for the first load.
    void Build(float duration) {
        world.LoadScene(1, [&](engine::Scene&) {
            panel = &GameObject::Create("LoadingPanel");
            label = &GameObject::Create("Percent", panel).AddComponent<engine::Text>();
            circle = &GameObject::Create("Circle", panel).AddComponent<engine::Image>();
            circle->SetFillAmount(0);
            loading = &panel->AddComponent<FakeLoading>();
            loading->loadingPanel = panel;
            loading->loadingText = label;
            loading->loadingCircle = circle;
            loading->fakeDuration = duration;
        });
    }
};

// The scale changes game time only. RunFor counts real seconds, so the same expectations must hold
// for each scale, even 0.
struct TimeBaseCase {
    const char* name;
    float timeScale;
};

struct FakeLoadingTimeBaseTest : FakeLoadingTest, ::testing::WithParamInterface<TimeBaseCase> {};

}  // namespace

TEST_P(FakeLoadingTimeBaseTest, FillsOverTenSecondsOfRealTimeThenHidesAFifthOfASecondLater) {
    Build(10);
    engine::Time::SetTimeScale(GetParam().timeScale);
    world.RunFor(9.9);
    // 9.9 of 10 s gives 0.99. The fill tolerance of 0.002 equals 0.02 s of this load, just over
    // one frame of 1/60 s.
    EXPECT_EQ(label->text, "99%");
    EXPECT_NEAR(circle->fillAmount(), 0.99f, 0.002f);
    world.RunFor(0.1);
    EXPECT_EQ(label->text, "100%");
    EXPECT_EQ(circle->fillAmount(), 1);
    // The hold after reaching 100% is 0.2 s: this check falls at 10.15 s, before the hide at 10.2
    // s, and the next at 10.25 s, after it.
    world.RunFor(0.15);
    EXPECT_TRUE(panel->activeSelf()) << "hidden before its 0.2 s";
    world.RunFor(0.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(label->text, "100%");
}

// The generator's result becomes part of the test name, so case names must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Scales, FakeLoadingTimeBaseTest,
                         ::testing::Values(TimeBaseCase{"Playing", 1}, TimeBaseCase{"Paused", 0},
                                           TimeBaseCase{"SlowMotion", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct PercentCase {
    int halfSecondFrames;  // of a 100 s load: each frame adds half a per cent
    const char* text;
};

struct FakeLoadingPercentTest : FakeLoadingTest, ::testing::WithParamInterface<PercentCase> {};

}  // namespace

TEST_P(FakeLoadingPercentTest, PercentIsRoundedHalfToEven) {
    Build(100);
    // Steps of 0.5 s are exact in binary, so the progress lands truly on the halves that the
    // rounding cases need.
    world.Frames(GetParam().halfSecondFrames, 0.5);
    EXPECT_EQ(label->text, GetParam().text);
    EXPECT_FLOAT_EQ(circle->fillAmount(), GetParam().halfSecondFrames * 0.005f);
}

// Odd counts end on a half: 1 frame is 0.5 and goes down to 0, 3 frames are 1.5 and go up to 2, 5
// frames are 2.5 and go down to 2. With 199 frames the label already reads 100% while the fill is
// 0.995.
INSTANTIATE_TEST_SUITE_P(Progress, FakeLoadingPercentTest,
                         ::testing::Values(PercentCase{0, "0%"}, PercentCase{1, "0%"}, PercentCase{3, "2%"},
                                           PercentCase{5, "2%"}, PercentCase{7, "4%"}, PercentCase{25, "12%"},
                                           PercentCase{27, "14%"}, PercentCase{199, "100%"}));

namespace {

struct FakeLoadingNonPositiveTest : FakeLoadingTest, ::testing::WithParamInterface<float> {};

}  // namespace

TEST_P(FakeLoadingNonPositiveTest, ShowsFullAtOnceAndHidesAFifthOfASecondLater) {
    Build(GetParam());
    // No frame has run yet, so a duration of zero or less must complete during the scene load
    // itself.
    EXPECT_EQ(label->text, "100%");
    EXPECT_EQ(circle->fillAmount(), 1);
    world.RunFor(0.15);
    EXPECT_TRUE(panel->activeSelf());
    world.RunFor(0.1);
    EXPECT_FALSE(panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Durations, FakeLoadingNonPositiveTest, ::testing::Values(0.0f, -3.0f));

namespace {

struct StartLoadingCase {
    float argument;
    float duration;  // seconds the new load takes
};

struct FakeLoadingStartTest : FakeLoadingTest, ::testing::WithParamInterface<StartLoadingCase> {};

}  // namespace

TEST_P(FakeLoadingStartTest, ReplacesTheDurationOnlyWithAPositiveOneAndStartsOver) {
    const StartLoadingCase c = GetParam();
    Build(2);
    // 2.4 s is past the 2 s load and its 0.2 s hold, so StartLoading has to bring back a hidden
    // panel.
    world.RunFor(2.4);
    ASSERT_FALSE(panel->activeSelf());

    loading->StartLoading(c.argument);
    EXPECT_EQ(loading->fakeDuration, c.duration);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(circle->fillAmount(), 0.01f) << "a fresh load starts from empty";
    world.RunFor(c.duration / 2);
    EXPECT_NEAR(circle->fillAmount(), 0.5f, 0.01f);
    // Ends 0.3 s after the new duration, which leaves room for the 0.2 s hold.
    world.RunFor(c.duration / 2 + 0.3);
    EXPECT_FALSE(panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Arguments, FakeLoadingStartTest,
                         ::testing::Values(StartLoadingCase{0, 2}, StartLoadingCase{-1, 2},
                                           StartLoadingCase{4, 4}));

TEST_F(FakeLoadingTest, StartFakeLoadingDoesTheSame) {
    Build(10);
    world.RunFor(3);
    // Called at 30% of a running load, so the fill must drop back from 0.3. The new load is due to
    // hide the panel at 1.2 s, between the checks at 0.9 s and 1.3 s.
    loading->StartFakeLoading(1);
    EXPECT_EQ(loading->fakeDuration, 1);
    EXPECT_LT(circle->fillAmount(), 0.02f);
    world.RunFor(0.9);
    EXPECT_TRUE(panel->activeSelf());
    world.RunFor(0.4);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FakeLoadingTest, HidingThePanelMidWayStopsTheLoadAndShowingItStartsOver) {
    Build(10);
    world.RunFor(5);
    EXPECT_EQ(label->text, "50%");
    panel->SetActive(false);
    // Ten more seconds would have finished the old load; the unchanged 50% shows that it no longer
    // runs.
    world.RunFor(10);
    EXPECT_EQ(label->text, "50%");
    EXPECT_FALSE(panel->activeSelf());

    panel->SetActive(true);
    world.RunFor(1);
    EXPECT_EQ(label->text, "10%");
    // 1 s plus 9.3 s is 10.3 s since the panel was shown again, just past the 10.2 s at which a
    // full load hides it.
    world.RunFor(9.3);
    EXPECT_FALSE(panel->activeSelf());
}
