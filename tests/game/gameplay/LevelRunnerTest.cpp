/*
 * Follows a mission from its start to the spawned level copy, the placing of the car, the saved
 * level number and the ways to put the car back. The fixture lets the loaded city run for a moment
 * first, so that the traffic container is there to be hidden. The tests then start a mission by
 * kind, drive the car into named parts of the level and read the runner's state. References to
 * objects expected to vanish are held in engine::Ref, which tests false once its object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/scene/TemplateLibrary.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/AdTestWorld.h"

namespace {

using citytest::City;
using engine::Vector3;
using game::MissionType;
namespace keys = game::SavedKeys;

// Rotations that differ by less than a hundredth of a degree.
void ExpectSameTurn(engine::Quaternion actual, engine::Quaternion expected) {
    EXPECT_LT(engine::Quaternion::Angle(actual, expected), 0.01f);
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct LevelRunner : citytest::LoadedCityTest {
    void SetUp() override {
        LoadedCityTest::SetUp();
        world.RunFor(1.1);  // the traffic container is known from here on
    }
};

TEST_F(LevelRunner, CompletingTheLastOfFiveLevelsStoresFiveAndTheNextStartPlaysLevelZeroUntilItIsCompleted) {
    // Level numbers count from 0, so 4 selects the last of five. Completing it stores 5, which is
    // past the end, and the next start falls back to level 0 without touching the store.
    // Completing level 0 then overwrites the 5 with 1.
    keys::MissionLevel.Write(store, MissionType::Parkour, 4);
    Start(MissionType::Parkour);
    EXPECT_EQ(city.runner().currentLevelIndex, 4);
    EXPECT_EQ(city.runner().activeMission()->missionType, MissionType::Parkour);

    city.DriveInto(city.LevelPart("Finish"));
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Parkour), 5);
    EXPECT_FALSE(city.game().isMissionRunning);
    EXPECT_TRUE(city.LevelPart("Celebration").activeSelf());

    city.DriveAway();
    city.game().NextMission();
    world.Frame();
    EXPECT_EQ(city.runner().currentLevelIndex, 0);
    EXPECT_EQ(city.runner().currentLevelInstance->name, "LevelA");
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Parkour), 5) << "the start writes nothing";

    city.DriveInto(city.LevelPart("Finish"));
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Parkour), 1);
}

TEST_F(LevelRunner, OnlyTheFirstRecordOfAKindIsPlayed) {
    // The second record holds just LevelB, so playing LevelB, or making this record the active
    // one, would show that records were merged or the later one preferred.
    game::Mission second;
    second.missionType = MissionType::Parkour;
    second.levels.push_back({world.engine().templates().Get("LevelB")});
    city.runner().allMissions.push_back(second);
    Start(MissionType::Parkour);
    EXPECT_EQ(city.runner().activeMission(), &city.runner().allMissions.front());
    EXPECT_EQ(city.runner().currentLevelInstance->name, "LevelA");
}

TEST_F(LevelRunner, EachSpawnReplacesTheLevelCopyAndPutsTheCarStoppedAtItsStart) {
    Start(MissionType::MegaRamp);
    engine::Ref<engine::GameObject> first = city.runner().currentLevelInstance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "LevelB");
    ExpectNear(first->transform().position(), City::kLevelOrigin);
    ExpectSameTurn(first->transform().rotation(), engine::Quaternion::Euler(0, 90, 0));

    // The car is set moving so that the restart has a speed to cancel. A frame of physics runs
    // before the checks, hence the looser limits of 0.05 for the position and 0.2 for the speed.
    city.carBody().SetVelocity({5, 0, 0});
    city.runner().RestartLevel();
    world.Frame();
    EXPECT_TRUE(city.runner().currentLevelInstance);
    EXPECT_FALSE(first) << "the previous copy is destroyed";
    ExpectNear(city.car().transform().position(), city.level().startingPosition->position(), 0.05f);
    EXPECT_LT(city.carBody().velocity().magnitude(), 0.2f);
    EXPECT_EQ(game::LevelHandler::instance.get(), &city.level());
}

TEST_F(LevelRunner, ResetCarInFreeRoamLiftsTheCarOneUnitAndMovesItTwoToItsRightKeepingItsRotation) {
    city.MoveCarTo({10, 0.6f, 10});
    // The turn makes the car's own right differ from the world's, so a shift along a fixed world
    // axis would fail the position check.
    city.carBody().SetRotation(engine::Quaternion::Euler(0, 30, 0));
    world.RunFor(0.5);
    const Vector3 before = city.car().transform().position();
    const engine::Quaternion turn = city.car().transform().rotation();
    const Vector3 right = city.car().transform().right();
    city.carBody().SetVelocity({3, 0, 0});

    // No frame runs between the reset and the checks, so the position can be compared tightly and
    // the speed must be exactly zero.
    city.runner().ResetCar();
    ExpectNear(city.car().transform().position(), before + right * 2 + Vector3::up());
    ExpectSameTurn(city.car().transform().rotation(), turn);
    EXPECT_EQ(city.carBody().velocity().magnitude(), 0);
}

// With a reset point the car goes one unit above it, without the sideways shift used in free roam.
// Restarting destroys the level copy and the checkpoint with it, so the reset point becomes empty
// and the next reset uses the new copy's starting position, again one unit higher.
TEST_F(LevelRunner, ResetCarAfterACheckpointPutsTheCarAboveItWithItsRotationAndAfterARestartUsesTheNewStart) {
    Start(MissionType::Parkour);
    engine::GameObject& a = city.LevelPart("CheckpointA");
    city.DriveInto(a);
    ASSERT_TRUE(city.runner().resetCarPosition);
    EXPECT_EQ(&city.runner().resetCarPosition->gameObject(), &a);
    city.MoveCarTo({-30, 0.6f, 30});
    world.Frames(2);

    city.runner().ResetCar();
    ExpectNear(city.car().transform().position(), a.transform().position() + Vector3::up());
    ExpectSameTurn(city.car().transform().rotation(), a.transform().rotation());
    EXPECT_EQ(city.carBody().velocity().magnitude(), 0);

    city.DriveAway();
    city.runner().RestartLevel();
    world.Frames(2);
    EXPECT_FALSE(city.runner().resetCarPosition) << "the destroyed copy's checkpoint no longer counts";
    city.MoveCarTo({-30, 0.6f, 30});
    city.runner().ResetCar();
    ExpectNear(city.car().transform().position(), city.level().startingPosition->position() + Vector3::up());
}

TEST_F(LevelRunner, AKindWithoutALevelRecordRunsAMissionWithNoLevelAndStillHidesTheCity) {
    // No record exists for this kind, so there is nothing to spawn. Hiding the start point and the
    // traffic must therefore not depend on a level having been created.
    Start(MissionType::PoliceChase);
    EXPECT_TRUE(city.game().isMissionRunning);
    EXPECT_FALSE(city.runner().currentLevelInstance);
    EXPECT_FALSE(city.startPoint().activeInHierarchy());
    EXPECT_FALSE(city.game().trafficContainer->activeSelf());
}

TEST_F(LevelRunner, StartingARaceDestroysTheCityCarAndActivatesTheRaceSetupInPlace) {
    // A number that has to survive the start unchanged: the race neither selects a level by it nor
    // writes it back.
    keys::MissionLevel.Write(store, MissionType::Racing, 7);
    engine::Ref<engine::GameObject> cityCar = &city.car();
    Start(MissionType::Racing);
    EXPECT_FALSE(cityCar) << "the city car goes, the character inside it too";
    EXPECT_FALSE(city.game().tpsPlayer);
    EXPECT_TRUE(city.raceSetup()->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    EXPECT_FALSE(city.game().trafficContainer->activeSelf());
    EXPECT_FALSE(city.game().carEnterExitBtn->activeSelf());
    EXPECT_FALSE(city.game().distanceBar->activeSelf());
    EXPECT_TRUE(city.game().isMissionRunning);
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Racing), 7) << "racing ignores the saved level";
}

// The car can be placed only when the level has a handler and the car has a monitor, so each case
// takes one of them away. The level copy still spawns, the car keeps its place, and the hiding of
// the banner must not be skipped along with the placement.
TEST(LevelRunnerPlacement, WithoutALevelHandlerOrACarMonitorTheCarStaysAndTheBannerIsStillHidden) {
    struct Case {
        const char* name;
        bool carWithoutMonitor;
    };
    const Case cases[] = {
        {"a level without a handler", false},
        {"a car without a monitor", true},
    };
    constexpr const char* kHide = "--> Hide Medium Banner";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::AdTestWorld world;
        ASSERT_TRUE(world.LoadSceneWithAdManager(testing_support::AdTestWorld::kSplashScene,
                                                 [](game::AdmobAdsManager& m) { m.Debug_On = true; }));
        City city(world);
        city.Load();
        world.RunFor(1.1);
        MissionType kind = MissionType::MegaRamp;
        if (c.carWithoutMonitor) {
            // Just the monitor component is destroyed; the car object remains, so its position can
            // still be compared afterwards.
            engine::Destroy(city.monitor());
            world.Frame();
            ASSERT_FALSE(game::PlayerCarManager::Instance);
        } else {
            engine::GameObject& plain = world.engine().templates().Create("PlainLevel");
            plain.transform().SetLocalPosition(City::kLevelOrigin);
            // The city has no record of this kind, which matters because the first record of a
            // kind is the one played: the plain level would be ignored behind an existing record.
            kind = MissionType::PoliceChase;
            game::Mission record;
            record.missionType = kind;
            record.levels.push_back({&plain});
            city.runner().allMissions.push_back(record);
        }
        const Vector3 before = city.car().transform().position();
        const std::size_t hides = world.log().Count(kHide);
        city.game().OpenMissionPanel(kind);
        city.game().StartMission();
        world.Frame();
        ASSERT_TRUE(city.runner().currentLevelInstance);
        const Vector3 after = city.car().transform().position();
        // Height is left out of the comparison, so the car may settle vertically without failing
        // the test.
        EXPECT_NEAR(after.x, before.x, 0.05f);
        EXPECT_NEAR(after.z, before.z, 0.05f);
        EXPECT_EQ(world.log().Count(kHide), hides + 2) << "at the spawn and at the end of its frame";
        // Running 2.4 seconds takes in the delayed hide at 2.3 seconds, which brings the total
        // from two to three.
        world.RunFor(2.4);
        EXPECT_EQ(world.log().Count(kHide), hides + 3) << "and 2.3 s later";
    }
}

}  // namespace
