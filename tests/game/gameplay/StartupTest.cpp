/*
 * Checks how the city scene begins: which car is spawned, whether play starts on foot or inside a
 * mission, when the traffic is found, and which manager becomes the instance. A test writes the
 * saved keys it needs, builds a City on a TestWorld, loads it and reads the managers' state, in
 * some cases after more game time. The order matters, because the saved car and mission are taken
 * up while the scene starts, so a key written after Load would come too late.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"

namespace {

using citytest::City;
using citytest::CityOptions;
using game::MissionType;
namespace keys = game::SavedKeys;

TEST(Startup, TheSelectedCarIsSpawnedAtTheSpawnPointOrCarZeroWhenTheIndexIsOutOfRange) {
    struct Case {
        int templates;
        std::optional<int> saved;
        const char* expected;
    };
    // With nothing saved the index is 4, so five templates give Car4, while three leave 4 out of
    // range and fall back to Car0. A saved 3 with three templates is one past the end, and -1 is
    // below the range; both give Car0 too.
    const Case cases[] = {
        {5, std::nullopt, "Car4"},  // a fresh install
        {3, std::nullopt, "Car0"},  // fewer than five cars
        {5, 2, "Car2"},
        {3, 3, "Car0"},
        {5, -1, "Car0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.templates) + " templates, saved " +
                     (c.saved ? std::to_string(*c.saved) : "none"));
        testing_support::TestWorld world;
        // With no value the key stays absent, which is not the same as a stored 0: five templates
        // then give Car4, not Car0.
        if (c.saved) keys::SelectedCar.Write(world.platform().settings, *c.saved);
        City city(world, CityOptions{.carTemplates = c.templates});
        city.Load();
        EXPECT_EQ(city.car().name, c.expected);
        const engine::Vector3 at = city.car().transform().position();
        EXPECT_NEAR(at.x, City::kSpawn.x, 0.05f);
        EXPECT_NEAR(at.z, City::kSpawn.z, 0.05f);
        EXPECT_EQ(game::PlayerCarManager::Instance.get(), &city.monitor());
    }
}

TEST(Startup, AFreshInstallStartsOnFootInFreeRoamWithBothRoutinesRunning) {
    testing_support::TestWorld world;
    City city(world);
    city.Load();
    game::GameManager& gm = city.game();
    EXPECT_EQ(game::GameManager::Instance.get(), &gm);
    EXPECT_EQ(game::MissionManager::Instance.get(), &city.runner());
    EXPECT_FALSE(gm.isMissionRunning);
    EXPECT_FALSE(gm.isCarOn);
    // The coarser physics step of free roam; a mission started from the menu switches to 0.005 s.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(city.tpsCamera().enabled());
    EXPECT_FALSE(city.rccCamera().enabled());
    EXPECT_FALSE(city.carController().playerControl);
    EXPECT_TRUE(gm.interstitialLoop.running());
    EXPECT_TRUE(gm.autoMissionLoop.running());
    EXPECT_TRUE(gm.rccCameraScript->useOrbitInTPSCameraMode);
    EXPECT_EQ(gm.missionQueue.size(), 5u) << "a fresh install shuffles the whole catalogue";
    EXPECT_TRUE(keys::MissionQueue.Exists(world.platform().settings));
    EXPECT_FALSE(city.runner().currentLevelInstance);
}

TEST(Startup, TheTrafficContainerIsLookedUpOneSecondOfGameTimeAfterTheStart) {
    testing_support::TestWorld world;
    City city(world);
    city.Load();
    // 0.9 s is short of the one-second wait and the further 0.2 s goes past it, so the two checks
    // bracket the lookup.
    world.RunFor(0.9);
    EXPECT_FALSE(city.game().trafficContainer);
    world.RunFor(0.2);
    ASSERT_TRUE(city.game().trafficContainer);
    EXPECT_EQ(city.game().trafficContainer->name, "TrafficCarsContainer");
}

TEST(Startup, WithoutTrafficTheContainerStaysUnsetAndMissionsHaveNothingToHide) {
    testing_support::TestWorld world;
    City city(world, CityOptions{.withTraffic = false});
    city.Load();
    // Past the one-second lookup, so an unset container means the search found nothing and not
    // that it is still to come.
    world.RunFor(1.5);
    EXPECT_FALSE(city.game().trafficContainer);
    // The panel picks the kind and StartMission then starts it, which has to work with no traffic
    // container to hide.
    city.game().OpenMissionPanel(MissionType::MegaRamp);
    city.game().StartMission();
    EXPECT_TRUE(city.game().isMissionRunning);
}

TEST(Startup, AMenuRequestStartsItsKindAtTheSavedLevelInTheCarBeforeTheTrafficIsKnown) {
    struct Case {
        MissionType kind;
        int savedLevel;
        const char* expectedLevel;
    };
    // MegaRamp plays LevelB then LevelA; CheckPointHunt has one level, so a saved 3 plays level 0.
    const Case cases[] = {
        {MissionType::MegaRamp, 0, "LevelB"},
        {MissionType::MegaRamp, 1, "LevelA"},
        {MissionType::CheckPointHunt, 3, "LevelA"},
        {MissionType::MegaRamp, -2, "LevelB"},  // a damaged store's negative index plays level 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::MissionTypeName(c.kind)) + " at " + std::to_string(c.savedLevel));
        testing_support::TestWorld world;
        keys::SelectedMission.Write(world.platform().settings, static_cast<int>(c.kind));
        keys::MissionLevel.Write(world.platform().settings, c.kind, c.savedLevel);
        City city(world);
        city.Load();
        game::GameManager& gm = city.game();
        EXPECT_TRUE(gm.isMissionRunning);
        EXPECT_TRUE(gm.isCarOn);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
        EXPECT_TRUE(city.carController().playerControl);
        EXPECT_EQ(gm.selectedMission, MissionType::Parkour) << "a menu request leaves the panel's kind alone";
        ASSERT_TRUE(city.runner().currentLevelInstance);
        EXPECT_EQ(city.runner().currentLevelInstance->name, c.expectedLevel);
        // The level number is corrected for play only: a saved 3 plays level 0 of CheckPointHunt
        // and is still 3 in the store.
        EXPECT_EQ(keys::MissionLevel.Read(world.platform().settings, c.kind), c.savedLevel)
            << "nothing written back";
        // Put at the level's start at the end of the first frame.
        const engine::Vector3 start = city.level().startingPosition->position();
        const engine::Vector3 at = city.car().transform().position();
        EXPECT_NEAR(at.x, start.x, 0.05f);
        EXPECT_NEAR(at.z, start.z, 0.05f);
        EXPECT_FALSE(city.startPoint().activeInHierarchy()) << "the start points hide";

        // The lookup takes place a second into the mission, after the point where starting it
        // would have hidden the traffic.
        world.RunFor(1.5);
        ASSERT_TRUE(gm.trafficContainer);
        EXPECT_TRUE(gm.trafficContainer->activeSelf()) << "the traffic was not known yet, so it stays";
        // The request is still in the store after the start, so it is read and not consumed.
        EXPECT_EQ(keys::SelectedMission.Read(world.platform().settings), static_cast<int>(c.kind));
    }
}

TEST(Startup, AMenuRequestWithoutALevelRunnerPutsThePlayerInTheCarAndMarksAMissionAndNothingMore) {
    testing_support::TestWorld world;
    keys::SelectedMission.Write(world.platform().settings, static_cast<int>(MissionType::MegaRamp));
    City city(world, CityOptions{.withRunner = false});
    city.Load();
    ASSERT_FALSE(game::MissionManager::Instance);
    EXPECT_TRUE(city.game().isMissionRunning);
    EXPECT_TRUE(city.game().isCarOn);
    EXPECT_TRUE(city.carController().playerControl);
    EXPECT_FALSE(engine::FindObjectOfType<game::LevelHandler>()) << "no level";
    EXPECT_TRUE(city.startPoint().activeInHierarchy());
    EXPECT_TRUE(city.game().distanceBar->activeSelf());
    EXPECT_FALSE(city.game().fadeInOutPanel->activeSelf());
}

TEST(Startup, TheFirstGameManagerAndTheLatestLevelRunnerAreTheInstancesAndAReloadHandsThemOn) {
    testing_support::TestWorld world;
    City city(world);
    game::GameManager* second = nullptr;
    game::MissionManager* laterRunner = nullptr;
    // Two of each manager in one scene show the opposite rules: the game manager keeps its first
    // instance, the level runner its latest.
    world.engine().scenes().Register(3, "TwoManagers", [&](engine::Scene&) {
        engine::GameObject::Create("First").AddComponent<game::GameManager>();
        second = &engine::GameObject::Create("Second").AddComponent<game::GameManager>();
        engine::GameObject::Create("Runner").AddComponent<game::MissionManager>();
        laterRunner = &engine::GameObject::Create("LaterRunner").AddComponent<game::MissionManager>();
    });
    world.engine().scenes().LoadScene(3);
    // LoadScene leaves the load pending; it is carried out here, before the instances are read.
    world.engine().scenes().RunPendingLoads();
    ASSERT_TRUE(game::GameManager::Instance);
    EXPECT_EQ(game::GameManager::Instance->gameObject().name, "First");
    EXPECT_NE(game::GameManager::Instance.get(), second);
    EXPECT_EQ(game::MissionManager::Instance.get(), laterRunner);

    // The city replaces that scene: its managers take over from the destroyed ones.
    city.Load();
    EXPECT_EQ(game::GameManager::Instance.get(), &city.game());
    EXPECT_EQ(game::MissionManager::Instance.get(), &city.runner());
    // A Ref turns empty when its object is destroyed, so it can show that the reload made a new
    // manager, which a raw pointer could not.
    engine::Ref<game::GameManager> before = &city.game();
    city.game().RestartGame();
    world.Frame();
    EXPECT_FALSE(before);
    EXPECT_EQ(game::GameManager::Instance.get(), &city.game());
    // One build from Load and one from the restart, which shows that the scene was built anew and
    // not just reset.
    EXPECT_EQ(city.cityBuilds(), 2);
}

}  // namespace
