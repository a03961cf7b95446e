/*
 * Plays a three-picture slide show on a loading screen and checks which backgrounds are active
 * after each delay. Build creates the screen with a chosen number of hidden backgrounds and hands
 * their images to the component, while the fixture keeps its own list of the objects for Shown to
 * read. The show starts when the screen is enabled and steps on game time.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/effects/LoadingScreenEnable.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::LoadingScreenEnable;

namespace {

struct LoadingScreenEnableTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* screen = nullptr;
    LoadingScreenEnable* slides = nullptr;
    std::vector<GameObject*> backgrounds;

    // Backgrounds start inactive, so an active one has been switched on by the component. They are
    // appended to the fixture's list, which Build does not empty.
    void Build(int count, float delay = 3) {
        world.LoadScene(1, [&](engine::Scene&) {
            screen = &GameObject::Create("LoadingScreen");
            slides = &screen->AddComponent<LoadingScreenEnable>();
            slides->delay = delay;
            for (int i = 0; i < count; ++i) {
                GameObject& b = GameObject::Create("Background " + std::to_string(i), screen);
                b.SetActive(false);
                slides->backgrounds.emplace_back(&b.AddComponent<engine::Image>());
                backgrounds.push_back(&b);
            }
        });
    }

    // Reads indices 0 to 2 unchecked, so it needs a Build of at least three backgrounds.
    std::array<bool, 3> Shown() const {
        return {backgrounds[0]->activeSelf(), backgrounds[1]->activeSelf(), backgrounds[2]->activeSelf()};
    }
};

}  // namespace

TEST_F(LoadingScreenEnableTest, StepsEveryThreeSecondsOfGameTimeAndEndsWithAllShown) {
    Build(3);
    struct Step {
        double at;  // seconds since enabling
        std::array<bool, 3> shown;
    };
    // With a delay of 3 s, the second joins the first at 3 s, the third replaces the first at 6 s,
    // and the first returns at 9 s. The entry at 30 s shows that nothing changes after that.
    const Step steps[] = {
        {0, {true, false, false}},  {2.9, {true, false, false}}, {3.1, {true, true, false}},
        {6.1, {false, true, true}}, {9.1, {true, true, true}},   {30, {true, true, true}},
    };
    double now = 0;
    for (const Step& s : steps) {
        world.RunFor(s.at - now);
        now = s.at;
        EXPECT_EQ(Shown(), s.shown) << "at " << s.at << " s";
    }
}

TEST_F(LoadingScreenEnableTest, StandsStillWhilePausedAndFollowsTheDelay) {
    Build(3, 1);
    engine::Time::SetTimeScale(0);
    world.RunFor(20);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, false, false}));
    engine::Time::SetTimeScale(1);
    world.RunFor(1.1);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, true, false}));
}

TEST_F(LoadingScreenEnableTest, ShowingTheScreenAgainStartsTheShowOver) {
    Build(3);
    world.RunFor(4);
    screen->SetActive(false);
    // Clearing them by hand means the first background can be active again only through the new
    // enable. The old run, 4 s in, would have reached its 6 s step 2 s later and hidden the first
    // one.
    for (GameObject* b : backgrounds) b->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, false, false}));
    world.RunFor(3.1);
    EXPECT_EQ(Shown(), (std::array<bool, 3>{true, true, false}));
}

TEST_F(LoadingScreenEnableTest, TooFewBackgroundsAreReportedAndTheOthersStillStep) {
    // Must exist before Build, because the shortage is reported while the scene loads.
    engine::LogCapture log;
    backgrounds.clear();
    Build(2);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("needs 3 backgrounds but has 2"), std::string::npos) << log.errors()[0];
    // Just past the third step, where a full show would also have its first two backgrounds on.
    world.RunFor(9.1);
    EXPECT_TRUE(backgrounds[0]->activeSelf());
    EXPECT_TRUE(backgrounds[1]->activeSelf());
}
