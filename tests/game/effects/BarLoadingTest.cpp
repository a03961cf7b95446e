/*
 * Drives a loading screen whose bar fills over 4.5 seconds of scaled game time, with a percentage
 * label and an isLoading flag that drops at the end. SetUp makes the bar and label children of the
 * screen and hands them to the component on the screen itself, so hiding the screen disables the
 * component too. The parameterised cases sample the fill at chosen moments, and the other tests
 * cover hiding, showing again and GameStart.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/BarLoading.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::BarLoading;

namespace {

struct BarLoadingTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* screen = nullptr;
    BarLoading* loading = nullptr;
    engine::Text* label = nullptr;
    engine::Image* bar = nullptr;

    void SetUp() override {
        world.LoadScene(1, [&](engine::Scene&) {
            screen = &GameObject::Create("LoadingScreen");
            bar = &GameObject::Create("Bar", screen).AddComponent<engine::Image>();
            label = &GameObject::Create("Percent", screen).AddComponent<engine::Text>();
            loading = &screen->AddComponent<BarLoading>();
            loading->loadingBar = bar;
            loading->loadingText = label;
        });
    }
};

struct FillCase {
    float timeScale;
    double frameDelta;  // seconds of real time per frame
    int frames;
    const char* text;
    bool stillLoading;
};

struct BarLoadingFillTest : BarLoadingTest, ::testing::WithParamInterface<FillCase> {};

}  // namespace

TEST_P(BarLoadingFillTest, FillsInFourAndAHalfSecondsOfGameTime) {
    const FillCase c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    world.Frames(c.frames, c.frameDelta);
    EXPECT_EQ(label->text, c.text);
    EXPECT_EQ(loading->isLoading, c.stillLoading);
}

// The expected fill is frames times frameDelta times timeScale, divided by 4.5. So 270 frames of
// 1/60 s at half speed are 2.25 s of game time, or 50%, and a single 1/60 s frame is under half a
// percent, which still reads 00%.
INSTANTIATE_TEST_SUITE_P(Moments, BarLoadingFillTest,
                         ::testing::Values(FillCase{1, 1.0 / 60, 1, "00%", true},  // first frame
                                           FillCase{1, 0.225, 1, "05%", true},     // a twentieth of the fill
                                           FillCase{1, 1.0 / 60, 135, "50%", true},  // 2.25 s
                                           FillCase{1, 0.25, 18, "100%", false},     // 4.5 s
                                           FillCase{1, 1.0 / 60, 300, "100%", false},
                                           FillCase{0.5f, 1.0 / 60, 270, "50%",
                                                    true},  // slowed: half the fill in 4.5 s
                                           FillCase{0, 1.0 / 60, 600, "00%", true}));  // paused: stands still

TEST_F(BarLoadingTest, ShowingTheScreenAgainStartsFromAnEmptyBar) {
    world.RunFor(5);
    ASSERT_FALSE(loading->isLoading);
    screen->SetActive(false);
    EXPECT_FALSE(loading->isLoading);
    screen->SetActive(true);
    EXPECT_TRUE(loading->isLoading);
    // No frame has run since the screen was shown, so enabling the component must empty the bar by
    // itself.
    EXPECT_EQ(bar->fillAmount(), 0);
    world.RunFor(2.25);
    EXPECT_EQ(label->text, "50%");
}

TEST_F(BarLoadingTest, HidingTheScreenStopsTheFill) {
    world.RunFor(1);
    screen->SetActive(false);
    EXPECT_FALSE(loading->isLoading);
    const float fill = bar->fillAmount();
    world.RunFor(3);
    // Compared exactly, since not even one frame's worth of fill may be added while the screen is
    // hidden.
    EXPECT_EQ(bar->fillAmount(), fill);
}

TEST_F(BarLoadingTest, GameStartEmptiesARunningBar) {
    world.RunFor(3);
    loading->GameStart();
    EXPECT_EQ(bar->fillAmount(), 0);
    // The 3 s already run would have ended the fill 1.5 s from here. Still loading after 4.4 s
    // shows that GameStart reset the progress and not just the picture.
    world.RunFor(4.4);
    EXPECT_TRUE(loading->isLoading);
    world.RunFor(0.2);
    EXPECT_FALSE(loading->isLoading);
    EXPECT_EQ(label->text, "100%");
}
