/*
 * Checks a component that tests the network at a fixed interval of game time and shows or hides a
 * panel to match. The fixture builds the checker and its panel in scene 0, and the tests change
 * the reported reachability, run the clock and look at the panel. A change of network shows only
 * at the next test, so run lengths are chosen to stop just before or just after one. The checker
 * is also a single instance that outlives scene loads, which the tests with a second scene rely
 * on.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/InternetChecker.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::NetworkReachability;
using game::InternetChecker;

namespace {

// The checker on a root object that survives scene loads, its panel a child of it.
struct InternetCheckerTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* holder = nullptr;
    GameObject* panel = nullptr;
    InternetChecker* checker = nullptr;

    void SetUp() override {
        world.LoadScene(0, [&](engine::Scene&) {
            holder = &GameObject::Create("InternetChecker");
            panel = &GameObject::Create("NoInternetPanel", holder);
            // Starts hidden, so a panel that is seen active was switched on by the checker.
            panel->SetActive(false);
            checker = &holder->AddComponent<InternetChecker>();
            checker->noInternetPanel = panel;
        });
    }

    void SetNetwork(NetworkReachability r) { world.platform().network.SetReachability(r); }
};

}  // namespace

TEST_F(InternetCheckerTest, RegistersItselfSurvivesLoadsAndKeepsTheScreenOn) {
    EXPECT_EQ(InternetChecker::Instance.get(), checker);
    // The screen setting is read only after a frame, when the component has had its first start.
    world.Frame();
    EXPECT_EQ(world.platform().screen.sleepTimeout, engine::Screen::NeverSleep);
    world.LoadScene(1, [](engine::Scene&) {});
    ASSERT_EQ(InternetChecker::Instance.get(), checker);
    EXPECT_EQ(holder->scene(), &engine::Scenes().persistentScene());
}

// Each row runs to its time, checks the panel and only then sets the network, so a row's network
// affects the rows after it. The loss set at 0.5 is found by the test at 3 and seen at 3.1, and
// the return set at 4.0 is found at 6 and seen at 6.1.
TEST_F(InternetCheckerTest, ThePanelFollowsTheNetworkAtEachTest) {
    // Tests fall 3, 6, 9, ... seconds after the first frame.
    struct Step {
        double at;                    // seconds since the scene loaded
        NetworkReachability network;  // set at that moment
        bool shown;                   // the panel just after
    };
    const Step steps[] = {
        {0.5, NetworkReachability::NotReachable, false},  // before the first test
        {2.9, NetworkReachability::NotReachable, false},
        {3.1, NetworkReachability::NotReachable, true},  // first test finds it gone
        {4.0, NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {5.9, NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {6.1, NetworkReachability::ReachableViaCarrierDataNetwork, false},  // back at the next test
        {7.0, NetworkReachability::NotReachable, false},
        {9.1, NetworkReachability::ReachableViaLocalAreaNetwork, true},  // dropped and back between tests
        {12.1, NetworkReachability::ReachableViaLocalAreaNetwork, false},
    };
    double now = 0;
    for (const Step& s : steps) {
        // RunFor takes a duration while the rows hold absolute times, so the step from 2.9 to 3.1
        // runs 0.2 seconds.
        world.RunFor(s.at - now);
        now = s.at;
        EXPECT_EQ(panel->activeSelf(), s.shown) << "at " << s.at << " s";
        SetNetwork(s.network);
    }
}

TEST_F(InternetCheckerTest, TestsStandStillWhilePaused) {
    // One frame at normal speed starts the countdown before the pause. The paused thirty seconds
    // do not count, so the first test still needs three seconds of play, between 2.9 and 3.1.
    world.Frame();
    SetNetwork(NetworkReachability::NotReachable);
    engine::Time::SetTimeScale(0);
    world.RunFor(30);
    EXPECT_FALSE(panel->activeSelf());
    engine::Time::SetTimeScale(1);
    world.RunFor(2.9);
    EXPECT_FALSE(panel->activeSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(InternetCheckerTest, FollowsItsInterval) {
    // Set before the first frame, so even the first wait lasts ten seconds. The tests then fall at
    // 10 and 20, and the runs stop at 9.9, 10.1, 19.9 and 20.1.
    checker->checkInterval = 10;
    SetNetwork(NetworkReachability::NotReachable);
    world.RunFor(9.9);
    EXPECT_FALSE(panel->activeSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(panel->activeSelf());
    SetNetwork(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.RunFor(9.8);
    EXPECT_TRUE(panel->activeSelf());
    world.RunFor(0.2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(InternetCheckerTest, ASecondCheckerRemovesItsOwnObjectAndTheFirstGoesOn) {
    GameObject* second = nullptr;
    GameObject* secondPanel = nullptr;
    world.LoadScene(1, [&](engine::Scene&) {
        second = &GameObject::Create("InternetChecker");
        secondPanel = &GameObject::Create("NoInternetPanel", second);
        secondPanel->SetActive(false);
        second->AddComponent<InternetChecker>().noInternetPanel = secondPanel;
    });
    // The raw pointer would dangle once the object is destroyed, whereas the Ref turns false and
    // can be tested.
    engine::Ref<GameObject> secondRef = second;
    world.Frame();
    EXPECT_FALSE(secondRef) << "the later checker's object is gone";
    EXPECT_EQ(InternetChecker::Instance.get(), checker);

    SetNetwork(NetworkReachability::NotReachable);
    // Slightly more than one whole interval, so a test falls within it wherever the first checker
    // is in its countdown.
    world.RunFor(3.1);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(InternetCheckerTest, WithoutAPanelTheTestsChangeNothing) {
    checker->noInternetPanel.Reset();
    SetNetwork(NetworkReachability::NotReachable);
    // Covers the tests at 3 and 6 seconds, which must cope with having no panel.
    world.RunFor(7);
    EXPECT_FALSE(panel->activeSelf());

    // The tests kept running without a panel, so the one at 9 seconds finds the new reference and
    // shows it.
    checker->SetPanelReference(panel);
    world.RunFor(3);
    EXPECT_TRUE(panel->activeSelf());
}
