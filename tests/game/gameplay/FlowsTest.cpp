/*
 * Drives the game manager of a loaded city through pausing, completion, failure, restarting, going
 * home and the screen flash, and reads the outcome from panels, the time scale, the log and the
 * settings. Tests on the shared fixture get a city that is already loaded. The reload, saving and
 * menu-request tests build their own world instead, because their settings must be written before
 * the city loads. Destroying an object or changing scene is followed by a frame before the result
 * is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Controls.h"
#include "game/frontend/SoundManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/TempDir.h"

namespace {

using citytest::City;
using citytest::CityOptions;
using engine::GameObject;
using game::MissionType;
namespace keys = game::SavedKeys;

struct Flows : citytest::LoadedCityTest {
    engine::LogCapture log;

    game::GameManager& gm() { return city.game(); }
};

TEST_F(Flows, ResumingOverTheCompletionPanelReturnsToFullSpeedNotToTheSlowMotion) {
    gm().OpenMissionPanel(MissionType::Parkour);
    gm().StartMission();
    world.Frame();
    gm().LevelCompleted();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    EXPECT_TRUE(gm().levelCompletePanel->activeSelf());
    EXPECT_EQ(log.Count("Level Completed"), 1u);

    // The time scale goes from 0.1 to 0 and then to 1: resuming sets full speed and does not
    // restore the value found when the pause began. The completion panel stays open through both
    // steps.
    gm().Pause(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(gm().pausePanel->activeSelf());
    EXPECT_TRUE(gm().loadingPanel->activeSelf());
    gm().Pause(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(gm().pausePanel->activeSelf());
    EXPECT_FALSE(gm().loadingPanel->activeSelf());
    EXPECT_TRUE(gm().levelCompletePanel->activeSelf());
}

TEST_F(Flows, StartingAfterAFailureHidesTheCompletionAndMissionPanelsButNotTheFailurePanel) {
    gm().OpenMissionPanel(MissionType::Parkour);
    gm().StartMission();
    world.Frame();
    gm().LevelFailed();
    EXPECT_EQ(log.Count("Level Failed"), 1u);
    // The failure leaves this panel alone, so it is switched on by hand; otherwise its being
    // hidden by the next start would prove nothing.
    gm().levelCompletePanel->SetActive(true);
    gm().OpenMissionPanel(MissionType::MegaRamp);
    gm().StartMission();
    EXPECT_FALSE(gm().levelCompletePanel->activeSelf());
    EXPECT_FALSE(gm().missionPanel->activeSelf());
    EXPECT_TRUE(gm().levelFailedPanel->activeSelf());
    EXPECT_TRUE(gm().isMissionRunning);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(Flows, WithoutALevelRunnerAStartedMissionRunsInTheCarWithNoLevel) {
    // The runner's instance is empty only after the next frame, which is why a frame runs before
    // the assertion. The mission is started after that, so the manager has to cope with no runner
    // at all.
    engine::Destroy(city.runner().gameObject());
    world.Frame();
    ASSERT_FALSE(game::MissionManager::Instance);
    gm().OpenMissionPanel(MissionType::Parkour);
    gm().StartMission();
    world.Frame();
    EXPECT_TRUE(gm().isMissionRunning);
    EXPECT_TRUE(gm().isCarOn);
    EXPECT_FALSE(gm().missionPanel->activeSelf());
    EXPECT_FALSE(GameObject::Find("LevelA"));
    EXPECT_FALSE(GameObject::Find("LevelB"));
    EXPECT_TRUE(gm().isAdShowing) << "the interstitial is still asked for";
}

// The first press sets the restarting flag and the second must not queue another load. Builds go
// from 1 to 2 in the first frame, and the second frame shows that no further load was waiting.
// Restarting keeps the requested mission 2, while leaving the race resets it to 0.
TEST(FlowsReload, RestartAndExitPressedTwiceReloadTheCityOnce) {
    struct Case {
        const char* control;
        int selectedMissionAfter;
    };
    for (const Case c : {Case{"RestartGame", 2}, Case{"ExitRace", 0}}) {
        SCOPED_TRACE(c.control);
        // Declared before the world so that the directory outlives it: locals are destroyed in
        // reverse order, and the world saves into this path.
        testing_support::TempDir saves;
        testing_support::TestWorld caseWorld(testing_support::TestWorld::SavingIn(saves.path()));
        keys::SelectedMission.Write(caseWorld.platform().settings, 2);
        City caseCity(caseWorld);
        caseCity.Load();
        EXPECT_EQ(caseCity.cityBuilds(), 1);
        engine::CallOperation(std::string("GameManager.") + c.control);
        engine::CallOperation(std::string("GameManager.") + c.control);
        EXPECT_TRUE(caseCity.game().isRestarting);
        caseWorld.Frame();
        EXPECT_EQ(caseCity.cityBuilds(), 2);
        caseWorld.Frame();
        EXPECT_EQ(caseCity.cityBuilds(), 2);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
        if (c.selectedMissionAfter == 0) {
            // Flushed at once, as the next run would read it.
            engine::SettingsStore onDisk(saves / engine::Platform::SettingsFileName);
            EXPECT_TRUE(onDisk.HasKey(keys::SelectedMission.name));
            EXPECT_EQ(keys::SelectedMission.Read(onDisk), 0);
        }
        EXPECT_EQ(keys::SelectedMission.Read(caseWorld.platform().settings), c.selectedMissionAfter);
        // The reloaded city starts the requested mission again, or roams free.
        EXPECT_EQ(caseCity.game().isMissionRunning, c.selectedMissionAfter != 0);
        EXPECT_FALSE(caseCity.game().isRestarting);
    }
}

// Only the way out of a race flushes at once; these writes wait for the next flush.
TEST(FlowsSaving, TheQueueAGrantAndAReachedTargetAreStoredWithoutAFlush) {
    struct Case {
        std::string_view key;
        std::function<void(City&)> act;
    };
    // Each row pairs a key with the action that causes it to be written. Two actions are empty
    // because loading the city and running a few frames is enough for those keys.
    const Case cases[] = {
        {keys::MissionQueue.name, [](City&) {}},  // generated at start-up
        {keys::Cash.name, [](City& c) { c.game().RewardGranted(75); }},
        {keys::RewardUnlockedIndex.name, [](City&) {}},  // 6 km saved: the second target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        testing_support::TempDir saves;
        testing_support::TestWorld caseWorld(testing_support::TestWorld::SavingIn(saves.path()));
        engine::SettingsStore& store = caseWorld.platform().settings;
        keys::TotalTraveled.Write(store, 6);
        City caseCity(caseWorld);
        caseCity.Load();
        c.act(caseCity);
        caseWorld.Frames(3);
        ASSERT_TRUE(store.HasKey(c.key));
        // A new store is built on the file at each call, so the answer reflects what is on disk at
        // that moment and not the values held in memory.
        const auto onDisk = [&] {
            return engine::SettingsStore(saves / engine::Platform::SettingsFileName).HasKey(c.key);
        };
        EXPECT_FALSE(onDisk());
        // Saving explicitly and finding the key afterwards shows that the write was merely
        // pending, and that the earlier negative result did not come from looking at the wrong
        // file.
        store.Save();
        EXPECT_TRUE(onDisk());
    }
}

// Pausing first puts the time scale at 0, so the 1 read after the menu has loaded must have been
// set on the way there.
TEST_F(Flows, GoingHomeLoadsTheMenuAtFullSpeedAndKeepsTheRequest) {
    keys::SelectedMission.Write(world.platform().settings, 4);
    gm().Pause(true);
    gm().GoToHome();
    world.Frame();
    EXPECT_EQ(city.menuBuilds(), 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(keys::SelectedMission.Read(world.platform().settings), 4);
}

// The request written before loading starts MegaRamp by itself, without a panel being opened. The
// manager's own selection is therefore untouched, and the next mission follows that selection, not
// the request.
TEST(FlowsAfterAMenuRequest, NextMissionStartsTheKindOfThePanelsOrParkourNotTheRequestedOne) {
    testing_support::TestWorld world;
    keys::SelectedMission.Write(world.platform().settings, static_cast<int>(MissionType::MegaRamp));
    City city(world);
    city.Load();
    EXPECT_EQ(city.runner().activeMission()->missionType, MissionType::MegaRamp);
    city.DriveInto(city.LevelPart("Finish"));
    city.game().NextMission();
    world.Frame();
    EXPECT_EQ(city.runner().activeMission()->missionType, MissionType::Parkour);
}

TEST_F(Flows, TheButtonClickPlaysThroughTheSoundManagerWhenThereIsOne) {
    gm().PlayButtonClick();  // none yet: nothing happens
    GameObject& sound = GameObject::Create("SoundManager");
    auto& source = sound.AddComponent<engine::AudioSource>();
    auto& manager = sound.AddComponent<game::SoundManager>();
    manager.sfxSource = &source;
    manager.buttonClick = &engine::Assets().Get<engine::AudioClip>("click");
    gm().Pause(true);
    gm().Pause(false);
    gm().NextMission();
    // Pausing, resuming and asking for the next mission click once each. The first call came
    // before the manager existed and adds nothing.
    EXPECT_EQ(source.oneShotsPlayed(), 3);
}

// The opacity of the flash image at each frame of a flash run by the car monitor.
std::vector<float> FlashCurve(testing_support::TestWorld& world, City& city, int frames) {
    city.monitor().StartCoroutine(city.game().Flash());
    // The opacity is sampled before the first frame as well, so the curve holds one value more
    // than the number of frames.
    std::vector<float> curve{city.flashImage().color.a};
    for (int i = 0; i < frames; ++i) {
        world.Frame();
        curve.push_back(city.flashImage().color.a);
    }
    return curve;
}

TEST_F(Flows, AFlashRisesAndFallsUnclampedOnGameTime) {
    gm().flashSpeed = 7;  // 0.1167 a frame: from 0.05 the phases overshoot 1 and 0
    city.flashImage().color.a = 0.05f;
    const std::vector<float> curve = FlashCurve(world, city, 30);
    const float top = *std::max_element(curve.begin(), curve.end());
    // Eight steps from 0.05 reach 0.983, still below 1, so a ninth is taken and the top is 1.1.
    // Nine steps down leave 0.05, still above 0, so a tenth ends the flash at about -0.067.
    // Clamping at either end would break both sums.
    EXPECT_NEAR(top, 0.05f + 9 * 7.0f / 60, 1e-4f);
    EXPECT_NEAR(curve.back(), top - 10 * 7.0f / 60, 1e-4f) << "it ends below zero";
    const float end = curve.back();
    world.Frames(10);
    EXPECT_EQ(city.flashImage().color.a, end) << "and then stays";
    EXPECT_EQ(city.flashImage().color.r, 1);
}

TEST_F(Flows, AFlashTakesUpANewSpeedAtItsNextStep) {
    city.flashImage().color.a = 0;
    city.monitor().StartCoroutine(gm().Flash());
    world.Frames(2);
    const float before = city.flashImage().color.a;
    // The speed changes while the flash is rising. The next step is 10/60, so the speed is read at
    // each step and not captured when the flash starts.
    gm().flashSpeed = 10;
    world.Frame();
    EXPECT_NEAR(city.flashImage().color.a - before, 10.0f / 60, 1e-4f);
}

TEST_F(Flows, AFlashRunsTenTimesSlowerInTheSlowMotionAndStandsStillWhilePaused) {
    gm().LevelCompleted();
    world.Frame();
    std::vector<float> curve = FlashCurve(world, city, 60);
    // 5 per second x a tenth of each frame: one second of real time raises it by a half.
    EXPECT_NEAR(curve.back(), 0.5f, 0.01f);
    // Frames go on during a pause but game time does not, so thirty of them add nothing to the
    // opacity.
    gm().Pause(true);
    world.Frames(30);
    EXPECT_NEAR(city.flashImage().color.a, curve.back(), 1e-6f);
}

// Both flashes add to and subtract from the same opacity, so neither may wait for a value that the
// other could carry past it. At 5 per second one step is about 0.083, which is why the final value
// may lie slightly below zero but above -0.1.
TEST_F(Flows, SeveralFlashesRunAtOnceOnTheSameImage) {
    auto first = city.monitor().StartCoroutine(gm().Flash());
    world.Frames(6);
    auto second = city.monitor().StartCoroutine(gm().Flash());
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(second.running());
    world.RunFor(1);
    EXPECT_FALSE(first.running()) << "neither holds the other in its phase";
    EXPECT_FALSE(second.running());
    EXPECT_LE(city.flashImage().color.a, 0);
    EXPECT_GT(city.flashImage().color.a, -0.1f);
}

}  // namespace
