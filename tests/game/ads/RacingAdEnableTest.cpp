/*
 * Checks that a hidden object is switched on once the component pointing at it has been enabled
 * for five seconds of game time, and that disabling the component or hiding its object throws the
 * elapsed wait away. SetUp builds both objects with the ad switched off, so activeSelf on the ad
 * alone tells whether a wait has run out.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/RacingAdEnable.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::RacingAdEnable;

namespace {

struct RacingAdEnableTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* holder = nullptr;
    GameObject* ad = nullptr;

    void SetUp() override {
        world.LoadScene(2, [&](engine::Scene&) {
            ad = &GameObject::Create("RaceAd");
            ad->SetActive(false);
            holder = &GameObject::Create("RaceHud");
            holder->AddComponent<RacingAdEnable>().adprefeb = ad;
        });
    }
};

}  // namespace

TEST_F(RacingAdEnableTest, ShowsTheObjectFiveSecondsOfGameTimeAfterBeingShown) {
    struct Step {
        double at;  // seconds of real time since the object was shown
        float timeScale;
        bool shown;
    };
    // Game time is real time multiplied by the scale: 20 s at 0.2 is 4 s, still short of five,
    // while 26 s is 5.2 s.
    for (const Step s : {Step{4.9, 1, false}, Step{5.1, 1, true}, Step{20, 0, false}, Step{20, 0.2f, false},
                         Step{26, 0.2f, true}}) {
        ad->SetActive(false);
        // Hiding and showing the holder restarts the wait, so no step inherits time from the one
        // before.
        holder->SetActive(false);
        holder->SetActive(true);
        engine::Time::SetTimeScale(s.timeScale);
        world.RunFor(s.at);
        EXPECT_EQ(ad->activeSelf(), s.shown) << s.at << " s at scale " << s.timeScale;
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(RacingAdEnableTest, HidingItFirstCancelsAndShowingItAgainStartsOver) {
    world.RunFor(4);
    holder->SetActive(false);
    world.RunFor(10);
    EXPECT_FALSE(ad->activeSelf()) << "never during that showing";
    holder->SetActive(true);
    world.RunFor(4.9);
    EXPECT_FALSE(ad->activeSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(ad->activeSelf());
}

TEST_F(RacingAdEnableTest, EnablingTheComponentAgainStartsTheWaitOver) {
    auto* enabler = holder->GetComponent<RacingAdEnable>();
    world.RunFor(4);
    enabler->SetEnabled(false);
    world.RunFor(0.5);
    enabler->SetEnabled(true);
    // With the 4 s run before the disable, a wait that had survived would be well past five
    // seconds here.
    world.RunFor(4.9);
    EXPECT_FALSE(ad->activeSelf()) << "the first enable's wait carried on";
    world.RunFor(0.2);
    EXPECT_TRUE(ad->activeSelf());
}
