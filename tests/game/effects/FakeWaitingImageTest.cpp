/*
 * Runs a simulated waiting screen and checks three timers on one component: a countdown label, a
 * randomly drawn delay before the icon becomes a tick, and a ten-second wait for the start button.
 * WaitingScreen builds the scene with a chosen countdown and random seed, and its Waiting and Done
 * helpers sum up the icon's two states. All three timers follow game time. Hiding and showing the
 * screen restarts the two waits, while the countdown carries on from where it stood.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/FakeWaitingImage.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::FakeWaitingImage;

namespace {

// Fixing the seed makes the drawn delay repeatable from run to run.
engine::PlatformOptions Seeded(std::uint64_t seed) {
    engine::PlatformOptions o = testing_support::TestWorld::DefaultOptions();
    o.randomSeed = seed;
    return o;
}

// A waiting screen with its icon (animated, turned), the two names, the countdown label and an
// inactive start button.
struct WaitingScreen {
    // Declared first, so the world exists before the constructor body fetches sprites and loads
    // the scene. The raw pointers below are borrowed from the scene and the asset library and are
    // not freed here.
    testing_support::TestWorld world;
    GameObject* screen = nullptr;
    FakeWaitingImage* waiting = nullptr;
    engine::Image* icon = nullptr;
    engine::Animator* animator = nullptr;
    engine::Text* player = nullptr;
    engine::Text* vehicle = nullptr;
    engine::Text* label = nullptr;
    GameObject* startButton = nullptr;
    engine::Sprite* loading = nullptr;
    engine::Sprite* tick = nullptr;

    // The component's fields are assigned inside the scene callback, after AddComponent. Its delay
    // is already drawn when the constructor returns, so tests may read it at once.
    explicit WaitingScreen(float countdown, std::uint64_t seed = 1) : world(Seeded(seed)) {
        loading = &engine::Assets().Get<engine::Sprite>("loading");
        tick = &engine::Assets().Get<engine::Sprite>("tick");
        world.LoadScene(1, [&](engine::Scene&) {
            screen = &GameObject::Create("WaitingScreen");
            GameObject& iconObject = GameObject::Create("Icon", screen);
            // Starting at 135 degrees makes the return to no rotation visible; with an upright
            // icon, Done could not tell whether it was reset.
            iconObject.transform().SetEulerAngles({0, 0, 135});
            icon = &iconObject.AddComponent<engine::Image>();
            animator = &iconObject.AddComponent<engine::Animator>();
            player = &GameObject::Create("PlayerName", screen).AddComponent<engine::Text>();
            vehicle = &GameObject::Create("VehicleName", screen).AddComponent<engine::Text>();
            label = &GameObject::Create("Countdown", screen).AddComponent<engine::Text>();
            startButton = &GameObject::Create("StartButton", screen);
            startButton->SetActive(false);
            waiting = &screen->AddComponent<FakeWaitingImage>();
            waiting->sprite = icon;
            waiting->loading = loading;
            waiting->tick = tick;
            waiting->startBtn = startButton;
            waiting->playerName = player;
            waiting->vehicleName = vehicle;
            waiting->timeDisplayText = label;
            waiting->time = countdown;
        });
    }

    bool Waiting() const {
        return icon->sprite.get() == loading && !player->enabled() && !vehicle->enabled();
    }
    // The tick state takes several changes together: sprite swapped, both names on, animator off
    // and the icon upright. The angle is compared with a small tolerance because rotations are
    // floating point.
    bool Done() const {
        return icon->sprite.get() == tick && player->enabled() && vehicle->enabled() &&
               !animator->enabled() &&
               engine::Quaternion::Angle(icon->transform().rotation(), engine::Quaternion::identity()) <
                   0.01f;
    }
};

struct LabelCase {
    float time;  // seconds on the countdown
    const char* label;
};

struct FakeWaitingImageLabelTest : ::testing::TestWithParam<LabelCase> {};

}  // namespace

TEST_P(FakeWaitingImageLabelTest, ShowsTheTimeFromBeforeTheFramesStep) {
    WaitingScreen s(GetParam().time);
    // One frame takes about 0.017 s off the countdown, yet 7.25 must still read 07:250, so the
    // label is written from the value before the subtraction.
    s.world.Frame();
    EXPECT_EQ(s.label->text, GetParam().label);
}

// The label holds seconds within the minute, then milliseconds padded to at least two digits.
// 65.125 drops its full minute and reads 05:125, and 3.04 has 40 ms and reads 03:40. Seconds are
// rounded rather than cut, so 0.5 reads 01:500.
INSTANTIATE_TEST_SUITE_P(Times, FakeWaitingImageLabelTest,
                         ::testing::Values(LabelCase{7.25f, "07:250"}, LabelCase{0, "00:00"},
                                           LabelCase{0.5f, "01:500"}, LabelCase{3.04f, "03:40"},
                                           LabelCase{65.125f, "05:125"}));

TEST(FakeWaitingImageTest, CountsDownOnGameTimeToZeroThenStopsForGood) {
    WaitingScreen s(2);
    engine::Time::SetTimeScale(0);
    s.world.RunFor(5);
    EXPECT_FLOAT_EQ(s.waiting->time, 2);
    // TimerOn is false while the countdown runs and turns true once it has ended, the reverse of
    // what the name suggests.
    EXPECT_FALSE(s.waiting->TimerOn);
    engine::Time::SetTimeScale(1);
    s.world.RunFor(1.9);
    EXPECT_FALSE(s.waiting->TimerOn);
    s.world.RunFor(0.2);
    EXPECT_TRUE(s.waiting->TimerOn);
    EXPECT_EQ(s.label->text, "00:00");
    const float stoppedAt = s.waiting->time;
    // The last frame may carry the time slightly below zero, so the test keeps the value reached
    // and later compares against it exactly.
    EXPECT_LE(stoppedAt, 0);

    s.screen->SetActive(false);
    s.screen->SetActive(true);
    s.world.RunFor(3);
    EXPECT_TRUE(s.waiting->TimerOn) << "the countdown runs once in the component's life";
    EXPECT_EQ(s.waiting->time, stoppedAt);
    EXPECT_EQ(s.label->text, "00:00");
}

TEST(FakeWaitingImageTest, HidingTheScreenKeepsTheCountdownWhereItWas) {
    WaitingScreen s(5);
    s.world.RunFor(2);
    s.screen->SetActive(false);
    const float left = s.waiting->time;
    // The tolerance covers frame steps. The comparison after the hidden stretch is exact, because
    // no time may be taken off while the screen is inactive.
    EXPECT_NEAR(left, 3, 0.05);
    s.world.RunFor(10);
    s.screen->SetActive(true);
    EXPECT_EQ(s.waiting->time, left);
    s.world.RunFor(1);
    EXPECT_NEAR(s.waiting->time, left - 1, 0.05);
}

TEST(FakeWaitingImageTest, TheTickComesAfterTheDrawnDelayAndTheStartButtonAfterTenSeconds) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        WaitingScreen s(0, seed);
        const float delay = s.waiting->delay;
        EXPECT_GE(delay, 1) << seed;
        EXPECT_LE(delay, 10) << seed;
        EXPECT_TRUE(s.Waiting()) << seed;
        // Both waits start together when the screen is enabled. For a delay of 4 s, the checks
        // fall at 3.95, 4.05, 9.95 and 10.15 s, so the button's ten seconds are not counted from
        // the tick.
        s.world.RunFor(delay - 0.05);
        EXPECT_TRUE(s.Waiting()) << seed;
        s.world.RunFor(0.1);
        EXPECT_TRUE(s.Done()) << seed;
        EXPECT_FALSE(s.startButton->activeSelf()) << seed;
        s.world.RunFor(9.9 - delay);
        EXPECT_FALSE(s.startButton->activeSelf()) << seed;
        s.world.RunFor(0.2);
        EXPECT_TRUE(s.startButton->activeSelf()) << seed;
    }
}

TEST(FakeWaitingImageTest, TheSeedChangesTheDelay) {
    WaitingScreen a(0, 1), b(0, 2);
    EXPECT_NE(a.waiting->delay, b.waiting->delay);
}

TEST(FakeWaitingImageTest, ShowingTheScreenAgainDrawsANewDelayAndRestartsBothWaits) {
    WaitingScreen s(0);
    s.world.RunFor(5);
    s.screen->SetActive(false);
    s.screen->SetActive(true);
    EXPECT_TRUE(s.Waiting());
    // A wait left over from the first enable had 5 s to go and would show the button within this
    // stretch.
    s.world.RunFor(9.9);
    EXPECT_FALSE(s.startButton->activeSelf()) << "the first enable's wait should have stopped";
    s.world.RunFor(0.2);
    EXPECT_TRUE(s.startButton->activeSelf());
}

TEST(FakeWaitingImageTest, PausedTheScreenKeepsWaiting) {
    WaitingScreen s(0);
    engine::Time::SetTimeScale(0);
    // 30 s is longer than the largest delay of 10 s and the button's wait, so either one would
    // have fired if it ran on real time.
    s.world.RunFor(30);
    EXPECT_TRUE(s.Waiting());
    EXPECT_FALSE(s.startButton->activeSelf());
}
