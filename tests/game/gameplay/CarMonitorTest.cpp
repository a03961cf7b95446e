/*
 * Moves the spawned car by teleporting its body and checks three results: the metres its monitor
 * adds up, the text and bar of the travel display, and the kilometres kept in the settings store.
 * A typical test writes the saved values first, loads the city, lets the car settle, moves the
 * body and runs a frame so that the monitor sees the new position. It then restarts, exits or
 * quits, because the saved total is expected to change when the car goes away. The monitor counts
 * in metres, while the store and the display use kilometres.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/TempDir.h"

namespace {

using citytest::City;
using citytest::CityOptions;
using engine::Vector3;
using game::MissionType;
namespace keys = game::SavedKeys;

struct CarMonitor : citytest::CityTest {
    // The saved total is written before the city loads, so the first frame already finds it. With
    // zero or less the key is left unwritten.
    void Launch(float savedKilometres, CityOptions options = {}) {
        if (savedKilometres > 0) keys::TotalTraveled.Write(store, savedKilometres);
        LaunchCity(std::move(options));
        world.RunFor(1);  // the car settles on the ground
    }
    // Drives `metres` along x in steps of 100 m, one step a frame.
    void Drive(float metres) {
        // Whole steps only, so a length that is no multiple of 100 is rounded up: 250 gives three
        // steps, 300 m. MoveCarTo stops the car each time, so no speed builds up from one step to
        // the next.
        for (float done = 0; done < metres; done += 100) {
            const Vector3 at = city->car().transform().position();
            city->MoveCarTo({at.x + 100, at.y, at.z});
            world.Frame();
        }
    }
    const std::string& label() const { return city->travelLabel().text; }
};

TEST_F(CarMonitor, DistanceOutsideMissionsShowsAgainstTheNextTargetAndIsSavedWhenTheCarGoesAway) {
    Launch(2.0f);
    // Settling may add a little distance, so it is measured here and carried into the later
    // expectations instead of being taken as zero.
    const float settled = city->monitor().totalDistance;
    EXPECT_LT(settled, 0.5f) << "a car at rest covers nothing";
    Drive(1500);
    world.Frames(2);  // one target step a frame: 1, then 5
    EXPECT_NEAR(city->monitor().totalDistance, 1500 + settled, 0.5f);
    EXPECT_EQ(label(), "3.50 / 5.00KM");
    // 2 km saved plus 1.5 km driven is 3.5 km; against the 5 km target, index 1 of {1, 5, 10},
    // that fills 3.5 / 5 = 0.7 of the bar.
    EXPECT_NEAR(city->travelBar().fillAmount(), 0.7f, 1e-3f);
    EXPECT_EQ(city->monitor().currentTargetIndex, 1);

    // The saved total is read on every frame.
    keys::TotalTraveled.Write(store, 3.0f);
    world.Frame();
    EXPECT_EQ(label(), "4.50 / 5.00KM");
    // Puts back the base that the restart adds to; the final check of 3.512 depends on it.
    keys::TotalTraveled.Write(store, 2.0f);

    // In a mission the car's moves are not counted, then or later.
    city->game().OpenMissionPanel(MissionType::Parkour);
    city->game().StartMission();
    world.Frame();
    for (int step = 0; step < 8; ++step) {
        const Vector3 at = city->car().transform().position();
        city->MoveCarTo({at.x, at.y, at.z + 100});  // away from the level's volumes
        world.Frame();
    }
    EXPECT_NEAR(city->monitor().totalDistance, 1500 + settled, 0.5f);
    // The level ends in the physics step before the frame's update, so the frame's last step of
    // 12 m, into the finish, counts.
    const Vector3 finish = city->LevelPart("Finish").transform().position();
    // This jump happens with the mission still running, so it is not counted. Twelve metres keeps
    // the car out of the finish volume, which reaches 3 m from its centre, and leaves a known last
    // step: 1500 + 12 = 1512.
    city->MoveCarTo({finish.x, 0.6f, finish.z + 12});
    world.Frame();
    city->DriveInto(city->LevelPart("Finish"));
    EXPECT_FALSE(city->game().isMissionRunning);
    EXPECT_NEAR(city->monitor().totalDistance, 1512 + settled, 0.5f);

    // Worked out before the restart, because the monitor goes away with the old scene.
    const float expected = 2.0f + city->monitor().totalDistance / 1000;
    city->game().RestartGame();
    world.Frame();
    EXPECT_NEAR(keys::TotalTraveled.Read(store), expected, 1e-5f);
    EXPECT_NEAR(keys::TotalTraveled.Read(store), 3.512f, 1e-3f);
}

TEST(CarMonitorInMissions, ACarThatOnlyDrivesInMissionsAddsNothingWhenItGoesAway) {
    testing_support::TestWorld world;
    // The selection is saved before the load, so the city comes up with the mission already
    // running and even the settling of the car must leave the total at exactly 0.
    keys::SelectedMission.Write(world.platform().settings, static_cast<int>(MissionType::MegaRamp));
    keys::TotalTraveled.Write(world.platform().settings, 1.25f);
    City city(world);
    city.Load();
    world.RunFor(1);
    city.MoveCarTo({300, 0.6f, 0});
    world.Frame();
    EXPECT_EQ(city.monitor().totalDistance, 0);
    city.game().ExitRace();
    world.Frame();
    // Only the last frame before the reload counts, once the exit has ended the mission.
    EXPECT_NEAR(keys::TotalTraveled.Read(world.platform().settings), 1.25f, 1e-5f);
}

TEST(CarMonitorTargets, TheShownTargetMovesOneStepAFrameAndStopsAtTheLast) {
    struct Case {
        float saved;
        int index;
        const char* label;
        float bar;
    };
    // With targets {1, 5, 10}, a saved 6 goes to index 1 on the first frame and to 2 on the next.
    // A saved 12 is past the last target, so the index stays at 2 and the bar is full at 1
    // although 12 / 10 is 1.2.
    const Case cases[] = {
        {6, 2, "6.00 / 10.00KM", 0.6f},
        {12, 2, "12.00 / 10.00KM", 1},
        {5, 2, "5.00 / 10.00KM", 0.5f},  // equal to a target counts as reached
        {0.5f, 0, "0.50 / 1.00KM", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TestWorld world;
        keys::TotalTraveled.Write(world.platform().settings, c.saved);
        City city(world);
        city.Load();  // the first frame steps the index once
        EXPECT_EQ(city.monitor().currentTargetIndex, c.saved >= 1 ? 1 : 0);
        // Two steps at most are possible, so five frames would also reveal an index that runs past
        // the end.
        world.Frames(5);
        EXPECT_EQ(city.monitor().currentTargetIndex, c.index);
        EXPECT_EQ(city.travelLabel().text, c.label);
        EXPECT_NEAR(city.travelBar().fillAmount(), c.bar, 1e-3f);
    }
}

TEST(CarMonitorRewardsLookup, TheDistanceComponentOfAnActiveObjectIsFoundEvenWhenItIsSwitchedOff) {
    struct Case {
        const char* name;
        bool componentEnabled;
        bool objectActive;
        bool shown;
    };
    const Case cases[] = {
        {"switched-off component", false, true, true},
        {"inactive object", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld world;
        keys::TotalTraveled.Write(world.platform().settings, 0.5f);
        CityOptions options;
        // The case is captured by reference, which holds because the city lives only within this
        // iteration.
        options.configureGame = [&c](game::GameManager& g) {
            g.distanceBar->GetComponent<game::RewardHandlerOnDistance>()->SetEnabled(c.componentEnabled);
            g.distanceBar->SetActive(c.objectActive);
        };
        City city(world, options);
        city.Load();
        world.Frames(2);
        EXPECT_EQ(city.monitor().travelRewardHandler.get(), c.shown ? city.rewards() : nullptr);
        EXPECT_EQ(city.travelLabel().text, c.shown ? "0.50 / 1.00KM" : "");
    }
}

TEST(CarMonitorWithoutGameManager, TheFrameUpdateMeasuresAndShowsNothing) {
    testing_support::TestWorld world;
    City city(world);
    city.Load();
    world.RunFor(1);
    // Both references are taken while the game manager exists, since the city finds the car
    // through it.
    game::PlayerCarManager& monitor = city.monitor();
    engine::Rigidbody& body = city.carBody();
    engine::Destroy(city.game().gameObject());
    world.Frame();
    ASSERT_FALSE(game::GameManager::Instance);
    const std::string shown = city.travelLabel().text;
    const float covered = monitor.totalDistance;
    // The saved total and the position both change, so an update that still ran would alter the
    // label or the distance.
    keys::TotalTraveled.Write(world.platform().settings, 4.0f);
    body.SetPosition({250, 0.6f, 0});
    world.Frames(3);
    EXPECT_EQ(monitor.totalDistance, covered);
    EXPECT_EQ(city.travelLabel().text, shown);
}

TEST(CarMonitorWithoutRewards, DistanceIsStillMeasuredAndSavedWithoutADisplay) {
    testing_support::TestWorld world;
    // There is no label or bar in this city, so travelLabel() and travelBar() must not be called
    // here.
    City city(world, CityOptions{.withRewards = false});
    city.Load();
    world.RunFor(1);
    city.MoveCarTo({250, 0.6f, 0});
    world.Frame();
    EXPECT_GT(city.monitor().totalDistance, 249);
    city.game().RestartGame();
    world.Frame();
    EXPECT_GT(keys::TotalTraveled.Read(world.platform().settings), 0.249f);
}

TEST(CarMonitorAtQuit, TheDistanceOfTheLastDriveReachesTheNextRunWhenThePlayerQuits) {
    testing_support::TempDir saves;
    {
        testing_support::TestWorld world(testing_support::TestWorld::SavingIn(saves.path()));
        City city(world);
        city.Load();
        world.RunFor(1);
        city.MoveCarTo({300, 0.6f, 0});
        world.Frame();
        // No frame follows, so the save has to come from quitting or from taking the world down.
        // The block ends before the store is opened again, and the folder outlives both.
        world.platform().application.Quit();
    }
    engine::SettingsStore nextRun(saves / engine::Platform::SettingsFileName);
    EXPECT_NEAR(keys::TotalTraveled.Read(nextRun), 0.3f, 1e-3f);
}

}  // namespace
