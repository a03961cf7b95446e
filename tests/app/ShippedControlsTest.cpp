/*
 * Plays the game through its on-screen buttons, pressed by object name, and checks what follows in
 * the saved settings, the coin balance, the loaded scene and the panels on show. Every test works
 * on the fixture's world_ and goes from the menu into the city, apart from the splash test, which
 * loads its scene itself. Most presses go through PressAll as steps that pair a button with a
 * condition. The steps build on one another: each button has to be reachable from the state the
 * previous press left behind, so reordering them breaks the tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/scene/Controls.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionManager.h"
#include "packages/racing/RaceManager.h"
#include "tests/app/ShippedPlay.h"

namespace {

using app_tests::ShippedPlay;
using engine::Vector3;

// One press and what a player sees it do.
struct Step {
    // Borrowed, not copied: the string has to live until PressAll returns.
    const char* press;
    // Called once, two frames after the press. The lambdas capture locals by reference, so they
    // see the values those hold at that moment, not at the time the step was built.
    std::function<bool()> done;
};

class ShippedControls : public ShippedPlay {
protected:
    // The two frames give the press time to take effect before its condition is read. A failed
    // condition does not stop the list, so later steps still run from whatever state is left; the
    // trace names the button that each failure belongs to.
    void PressAll(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.press);
            Press(step.press);
            world_.Frames(2);
            EXPECT_TRUE(step.done());
        }
    }
};

// The splash opens the privacy page it names and lets the player in once the consent is given.
TEST_F(ShippedControls, TheSplashOpensThePrivacyPageAndTakesTheConsent) {
    world_.engine().scenes().LoadScene(0);
    world_.Frames(3);
    Press("PrivacyPolicyButton");
    // Stops here on an empty list, because back() on it would be undefined.
    ASSERT_FALSE(world_.platform().application.openedURLs().empty());
    EXPECT_EQ(world_.platform().application.openedURLs().back(), "https://citydrive.example.com/privacy");
    Press("AcceptButton");
    EXPECT_EQ(world_.platform().settings.GetInt("PrivacyAccepted"), 1);
    EXPECT_TRUE(RunUntilScene(1, 14));
}

// Every control of the menu, pressed once in the order a player finds them.
TEST_F(ShippedControls, EveryMenuControlDoesWhatItSays) {
    LaunchToMenu();
    AdsReady();
    // Later balances are measured from here, so the test does not depend on what a new player
    // starts with.
    const int coins = Cash();
    PressAll({{"FreeCoinsButton", [&] { return Watched() && Cash() == coins + 100; }}});
    // The ladder's steps, each claimable once the one before it is claimed, pay their amounts.
    int paid = coins + 100;
    // Added to the running total one by one: after the first three steps the balance must be coins
    // + 100 + 50 + 100 + 150 = coins + 400, and after all seven coins + 1800.
    const int amounts[] = {50, 100, 150, 200, 300, 400, 500};
    for (int step = 0; step < 7; ++step) {
        AdsReady();
        paid += amounts[step];
        // The name is a temporary string that lives until the end of this full expression, which
        // includes the whole PressAll call. Building the steps in a variable first would leave
        // press dangling.
        PressAll(
            {{("LadderStep" + std::to_string(step)).c_str(), [&] { return Watched() && Cash() == paid; }}});
    }
    // Has to stay a reference: a copy taken here would date from before RateButton is pressed and
    // never show the page it opens.
    const auto& opened = world_.platform().application.openedURLs();
    const std::string store = "/store/apps/details?id=" + std::string(engine::Application::identifier());
    // One walk through the panels, each step starting where the last one ended. PlayButton and
    // GarageButton come twice, once to test the way back and once to go on. ExitYesButton is last
    // because it asks the application to quit.
    PressAll({
        {"QuitButton", [&] { return Shown("ExitPanel") && !Shown("MainPanel") && !Shown("ShowroomCars"); }},
        {"ExitNoButton", [&] { return Shown("MainPanel") && !Shown("ExitPanel") && Shown("ShowroomCars"); }},
        {"RateButton", [&] { return !opened.empty() && opened.back().ends_with(store); }},
        {"PlayButton", [&] { return Shown("ModePanel") && !Shown("MainPanel"); }},
        {"ModeBackButton", [&] { return Shown("MainPanel") && !Shown("ModePanel"); }},
        {"PlayButton", [&] { return Shown("ModePanel"); }},
        {"MissionsButton", [&] { return Shown("LevelsPanel") && !Shown("ModePanel"); }},
        {"LevelsBackButton", [&] { return Shown("MainPanel") && !Shown("LevelsPanel"); }},
        {"GarageButton", [&] { return Shown("CarSelectionPanel") && Shown("ShowroomCar0"); }},
        {"NextCarButton",
         [&] { return Shown("ShowroomCar1") && Shown("UnlockCarButton") && !Shown("DriveButton"); }},
        {"PreviousCarButton", [&] { return Shown("ShowroomCar0") && Shown("DriveButton"); }},
        {"GarageBackButton", [&] { return Shown("MainPanel") && !Shown("CarSelectionPanel"); }},
        {"GarageButton", [&] { return Shown("CarSelectionPanel"); }},
        {"DriveButton", [&] { return Shown("ModePanel") && !Shown("CarSelectionPanel"); }},
        {"ModeBackButton", [&] { return Shown("MainPanel"); }},
        {"QuitButton", [&] { return Shown("ExitPanel"); }},
        {"ExitYesButton", [&] { return world_.platform().application.quitRequested(); }},
    });
}

// A locked car is bought with its price and becomes the one the city spawns.
TEST_F(ShippedControls, TheGarageSellsALockedCarForItsPrice) {
    LaunchToMenu();
    // A known balance makes the price visible: 450 less 400 leaves the 50 expected below.
    world_.platform().settings.SetInt("Cash", 450);
    Press("GarageButton");
    Press("NextCarButton");
    // If car 1 were already unlocked there would be nothing to buy, and the checks after the
    // purchase would say nothing.
    ASSERT_TRUE(Shown("UnlockCarButton"));
    Press("UnlockCarButton");
    EXPECT_EQ(Cash(), 50);
    EXPECT_EQ(world_.platform().settings.GetInt("CarUnlocked_1"), 1);
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedCar"), 1);
    EXPECT_TRUE(Shown("DriveButton"));
}

// A fresh install drives car 4 until the garage is opened, and car 4 is one of the free cars.
TEST_F(ShippedControls, AFreshInstallDrivesAFreeCar) {
    LaunchToMenu();
    // With no choice saved, the car found in the city has to come from the default. This must be
    // read before the garage is opened.
    EXPECT_FALSE(world_.platform().settings.HasKey("SelectedCar"));
    EnterCityFreeRoam();
    EXPECT_EQ(Game().playerCar->name, "PlayerCar4");
    Press("FootPauseButton");
    Press("PauseHomeButton");
    ASSERT_TRUE(RunUntilScene(1, 2));
    Press("GarageButton");
    // Four presses go from car 0 to car 4. Browsing to it is enough to store it as the selected
    // car; DriveButton is shown but not pressed.
    for (int car = 1; car <= 4; ++car) Press("NextCarButton");
    EXPECT_TRUE(Shown("DriveButton")) << "car 4 is sold as locked";
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedCar"), 4);
}

// The button also serves as the name of the test case, so it must be unique and hold only
// characters that GoogleTest accepts in names.
struct KindCase {
    const char* button;
    game::MissionType kind;
};

// WithParamInterface adds only the parameter, since the test base already comes with
// ShippedControls; TestWithParam would bring in a second one.
class ShippedLevelsButtons : public ShippedControls, public ::testing::WithParamInterface<KindCase> {};

// Each button of the levels panel stores its kind, shows the loading slides and starts that kind
// in the city.
TEST_P(ShippedLevelsButtons, StartTheirKindInTheCity) {
    LaunchToMenu();
    Press("PlayButton");
    Press("MissionsButton");
    Press(GetParam().button);
    // The kind is stored by the press itself, while the menu is still loaded, and the city that
    // loads afterwards starts it.
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedMission"), static_cast<int>(GetParam().kind));
    EXPECT_TRUE(Shown("MenuLoadingPanel"));
    world_.RunFor(9.3);  // the third slide at 6 s, the first again at 9 s
    // All three are expected at once: a slide stays on when the next one appears.
    EXPECT_TRUE(Shown("LoadingSlide0") && Shown("LoadingSlide1") && Shown("LoadingSlide2"));
    EXPECT_EQ(Named("LoadingCountdown").GetComponent<engine::Text>()->text, "00:00");  // its 9 s are up
    ASSERT_TRUE(RunUntilScene(2, 3));
    world_.Frames(3);
    EXPECT_TRUE(Game().isMissionRunning);
    EXPECT_TRUE(Game().isCarOn);
    const auto* mission = game::MissionManager::Instance->activeMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->missionType, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShippedLevelsButtons,
    ::testing::Values(KindCase{"MegaRampButton", game::MissionType::MegaRamp},
                      KindCase{"PoliceChaseButton", game::MissionType::PoliceChase},
                      KindCase{"RacingButton", game::MissionType::Racing},
                      KindCase{"CheckPointHuntButton", game::MissionType::CheckPointHunt}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.button); });

// The city's controls of free roam and of a running level, each pressed once.
TEST_F(ShippedControls, EveryCityControlOfPlayDoesWhatItSays) {
    LaunchToMenu();
    EnterCityFreeRoam();
    // Read before the claim, which is expected to leave the index where it was.
    const int reached = world_.platform().settings.GetInt("RewardUnlockedIndex");
    PressAll({
        {"EnterCarButton", [&] { return Game().isCarOn && Shown("RCCCanvas") && !Shown("TPSCanvas"); }},
        {"ExitCarButton", [&] { return !Game().isCarOn && Shown("TPSCanvas") && Shown("FadePanel"); }},
        {"ClaimDistanceRewardButton",
         [&] { return world_.platform().settings.GetInt("RewardUnlockedIndex") == reached; }},
        {"FootPauseButton",
         [&] { return engine::Time::timeScale() == 0 && Shown("PausePanel") && Shown("CityLoadingPanel"); }},
        {"ResumeButton", [&] { return engine::Time::timeScale() == 1 && !Shown("PausePanel"); }},
    });
    // The fade hides itself once it has faded.
    world_.RunFor(1);
    EXPECT_FALSE(Shown("FadePanel"));
    // The level controls stand only once a mission has started.
    Press("FootPauseButton");
    EXPECT_FALSE(Shown("RestartLevelButton"));
    Press("ResumeButton");

    StartAt("ParkourStartPoint");
    world_.RunFor(1);
    // Kept only to compare addresses after the restart. The restart replaces the level, so this
    // pointer must not be followed from then on.
    engine::GameObject* level = game::MissionManager::Instance->currentLevelInstance.get();
    ASSERT_NE(level, nullptr);
    const Vector3 start = game::LevelHandler::instance->startingPosition->position();
    // Moves the car 40 units away from the start, so that the reset has a distance to undo.
    Place(CarBody(), start + Vector3{0, 0, 40});
    world_.Frames(3);
    PressAll({
        {"ResetCarButton",
         [&] {
             // The reset puts the car one unit above the start. Two frames pass before this check,
             // and the 0.3 leaves room for the little it moves in them.
             return (CarBody().position() - (start + Vector3{0, 1, 0})).magnitude() < 0.3f;
         }},
        {"PauseButton", [&] { return engine::Time::timeScale() == 0 && Shown("RestartLevelButton"); }},
        {"RestartLevelButton",
         [&] {
             return engine::Time::timeScale() == 1 && !Shown("PausePanel") && Game().isMissionRunning &&
                    game::MissionManager::Instance->currentLevelInstance.get() != level;
         }},
        {"PauseButton", [&] { return Shown("PauseExitButton"); }},
    });
    // Reloaded needs the manager from before the press, so it is taken again ahead of each press
    // that reloads the city.
    engine::Ref<game::GameManager> before = game::GameManager::Instance;
    PressAll({{"PauseExitButton", [&] { return Reloaded(before) && Shown("MissionStartPoints"); }}});
    EXPECT_FALSE(Game().isMissionRunning);
    // The default of -1 tells a stored 0 from a missing key: leaving the level has to write the 0.
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedMission", -1), 0);
    before = game::GameManager::Instance;
    PressAll({
        {"FootPauseButton", [&] { return Shown("PauseRestartButton"); }},
        {"PauseRestartButton", [&] { return Reloaded(before) && engine::Time::timeScale() == 1; }},
    });
    PressAll({
        {"FootPauseButton", [&] { return Shown("PauseHomeButton"); }},
        {"PauseHomeButton", [&] { return world_.engine().scenes().activeBuildIndex() == 1; }},
    });
}

// The completion panel: collect pays its amount once and plays on; double pays twice that after
// the video and stays; next, home and exit leave as they say.
TEST_F(ShippedControls, TheCompletionPanelPaysAndLeaves) {
    LaunchToMenu();
    EnterCityFreeRoam();
    StartAt("CheckPointHuntStartPoint");
    world_.RunFor(1);
    EXPECT_EQ(Named("MissionReward").GetComponent<engine::Text>()->text, "100");

    FinishLevel();
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    int coins = Cash();
    PressAll({{"CollectButton", [&] {
                   return Cash() == coins + 100 && !Shown("LevelCompletePanel") && Game().isMissionRunning &&
                          engine::Time::timeScale() == 1;
               }}});
    // The panel is closed by now, so a second press must find nothing to collect. It goes straight
    // to the engine because here the refusal is the expected result.
    EXPECT_FALSE(engine::PressButton("CollectButton"));
    // Time for a late second payment to show up in the balance.
    world_.RunFor(5);
    EXPECT_EQ(Cash(), coins + 100) << "paid more than once";

    FinishLevel();
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    world_.RunFor(4);  // the completion's interstitial comes first
    AdsReady();
    // Read again after the earlier payments, so the check sees only the doubled reward: 2 x 100 =
    // 200.
    coins = Cash();
    PressAll({
        {"DoubleCoinsButton",
         [&] { return Watched() && Cash() == coins + 200 && Shown("LevelCompletePanel"); }},
        {"NextMissionButton", [&] { return Game().isMissionRunning && !Shown("LevelCompletePanel"); }},
    });
    FinishLevel();
    const engine::Ref<game::GameManager> before = game::GameManager::Instance;
    PressAll({{"CompleteExitButton", [&] { return Reloaded(before) && !Game().isMissionRunning; }}});
    // The exit left the city in free roam, so a mission has to be started again before there is a
    // level to finish.
    StartAt("CheckPointHuntStartPoint");
    FinishLevel();
    PressAll({{"HomeButton", [&] { return world_.engine().scenes().activeBuildIndex() == 1; }}});
}

// The failure panel: restart reloads the city, home goes to the menu, exit reloads it in free roam.
TEST_F(ShippedControls, TheFailurePanelLeavesAsItSays) {
    LaunchToMenu();
    EnterCityFreeRoam();
    // Needs the city in free roam, which the reloads between the calls provide. The ASSERT_TRUE
    // inside returns from the lambda alone, not from the test.
    const auto fail = [&] {
        StartAt("PoliceChaseStartPoint");
        world_.RunFor(1);
        const Vector3 at =
            engine::GameObject::FindGameObjectsWithTag("LevelFailed").front()->transform().position();
        // Sets the car down on the failure trigger, keeping its x and z but using a height of 1.
        Place(CarBody(), {at.x, 1, at.z});
        world_.Frames(5);
        ASSERT_TRUE(Shown("LevelFailedPanel"));
    };
    fail();
    engine::Ref<game::GameManager> before = game::GameManager::Instance;
    PressAll({{"RestartButton", [&] { return Reloaded(before) && !Shown("LevelFailedPanel"); }}});
    fail();
    before = game::GameManager::Instance;
    PressAll({{"FailedExitButton", [&] { return Reloaded(before) && Shown("MissionStartPoints"); }}});
    fail();
    // Comes last because it leaves the city for the menu, where fail could not start a mission.
    PressAll({{"FailedHomeButton", [&] { return world_.engine().scenes().activeBuildIndex() == 1; }}});
}

// An offer comes 80 s into free roam: declined it goes, the next one accepted starts its mission.
TEST_F(ShippedControls, TheOfferPanelsControls) {
    LaunchToMenu();
    EnterCityFreeRoam();
    // The limit of 82 leaves two seconds beyond the 80 at which the offer is due.
    ASSERT_TRUE(RunUntil([&] { return Shown("AutoMissionPanel"); }, 82));
    PressAll(
        {{"DeclineOfferButton", [&] { return !Shown("AutoMissionPanel") && !Game().isAutoMissionShowing; }}});
    // Declining starts the wait over, so the second offer gets the same limit.
    ASSERT_TRUE(RunUntil([&] { return Shown("AutoMissionPanel"); }, 82));
    PressAll({{"AcceptOfferButton", [&] { return !Shown("AutoMissionPanel") && Game().isMissionRunning; }}});
}

// Driven along its track to the end, a race shows its results, with a way out and a way again.
TEST_F(ShippedControls, TheRaceRunsToItsResultsAndLeaves) {
    LaunchToMenu();
    EnterCityWithMission("RacingButton");
    const auto* race = engine::FindObjectOfType<packages::racing::RaceManager>();
    ASSERT_NE(race, nullptr);
    EXPECT_FALSE(world_.platform().settings.HasKey("PlayerName")) << "a race named the player";
    EXPECT_EQ(Named("RacerNameLabel").GetComponent<engine::Text>()->text, "");
    // The tip is delayed: absent at the start of the race and on show 5.5 s later.
    EXPECT_FALSE(Shown("RaceTip"));
    world_.RunFor(5.5);
    EXPECT_TRUE(Shown("RaceTip"));
    Press("PauseButton");
    EXPECT_TRUE(Shown("PauseExitButton"));
    EXPECT_FALSE(Shown("RestartLevelButton")) << "a level restart would copy the race setup";
    Press("ResumeButton");

    DriveRace();
    engine::Ref<game::GameManager> before = game::GameManager::Instance;
    PressAll({{"RaceRestartButton", [&] { return Reloaded(before); }}});
    // The request has to survive the reload, since the new city reads it to start the race again.
    // Leaving through RaceExitButton sets it to 0 instead, which gives free roam.
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedMission"), 3) << "the race is asked for again";
    world_.RunFor(4);  // its countdown
    DriveRace();
    before = game::GameManager::Instance;
    PressAll({{"RaceExitButton", [&] { return Reloaded(before) && Shown("MissionStartPoints"); }}});
    EXPECT_EQ(world_.platform().settings.GetInt("SelectedMission"), 0);
    EXPECT_FALSE(world_.platform().settings.HasKey("PlayerName"));
}

}  // namespace
