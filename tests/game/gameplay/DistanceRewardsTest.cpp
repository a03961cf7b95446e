/*
 * Checks how travelled kilometres become a stored reward index, first in the bare lookup over a
 * target list and then in the city component that applies it frame by frame. The saved total goes
 * into the store before the city loads; the tests then step frames and read back the stored index,
 * the component's next target and the number of logged lookups.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Controls.h"
#include "game/gameplay/DistanceTargets.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"

namespace {

using citytest::CityOptions;
namespace keys = game::SavedKeys;

TEST(DistanceTargets, TheHighestTargetReachedAndTheFirstNotReached) {
    struct Case {
        std::vector<float> targets;
        float live;
        std::optional<int> reached;
        float next;
    };
    // Reaching a target is inclusive: a live 5 against 1, 5, 10 gives index 1 and next target 10.
    // At 12 nothing lies beyond, so the next target stays at 10.
    const Case cases[] = {
        {{1, 5, 10}, 6, 1, 10}, {{1, 5, 10}, 12, 2, 10},
        {{1, 5, 10}, 5, 1, 10}, {{1, 5, 10}, 0.5f, std::nullopt, 0},
        {{1, 5, 10}, 1, 0, 5},  {{}, 3, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const game::DistanceProgress p = game::ReachedTargets(c.targets, c.live);
        EXPECT_EQ(p.reachedIndex, c.reached) << c.live;
        // With nothing reached the next target is not compared, so the 0 in those rows is a filler
        // and not an expected value.
        if (c.reached) {
            EXPECT_EQ(p.nextTarget, c.next) << c.live;
        }
    }
}

// The city's distance component with targets 1, 5 and 10 km and a scene value of 1 km.
struct DistanceRewards : citytest::CityTest {
    engine::LogCapture log;

    game::RewardHandlerOnDistance& Launch(float savedKilometres, float targetRunning = 1) {
        keys::TotalTraveled.Write(store, savedKilometres);
        LaunchCity(CityOptions{.rewardsTargetRunning = targetRunning});
        return *city->rewards();
    }
};

TEST_F(DistanceRewards, ALiveTotalOfSixStoresTheSecondTargetAndWaitsForTen) {
    game::RewardHandlerOnDistance& rewards = Launch(6);
    world.Frames(5);
    EXPECT_EQ(keys::RewardUnlockedIndex.Read(store), 1);
    EXPECT_EQ(rewards.target_running, 10);
    EXPECT_EQ(game::RewardHandlerOnDistance::instance.get(), &rewards);
    const std::size_t calls = log.Count("SetTarget called");
    world.Frames(5);
    EXPECT_EQ(log.Count("SetTarget called"), calls) << "below 10 km nothing more happens";
}

// The total of 12 stays above the target of 10, so the steady count shows that passing the last
// target ends the lookups, not a comparison that fails.
TEST_F(DistanceRewards, ALiveTotalOfTwelveReachesTheLastTargetAndStopsLooking) {
    game::RewardHandlerOnDistance& rewards = Launch(12);
    world.Frames(3);
    EXPECT_EQ(keys::RewardUnlockedIndex.Read(store), 2);
    EXPECT_EQ(rewards.target_running, 10);
    const std::size_t calls = log.Count("SetTarget called");
    world.Frames(10);
    EXPECT_EQ(log.Count("SetTarget called"), calls);
}

// A target of 0 is met by any total, yet 0.5 km reaches none of the targets, so the component
// looks again in each of the ten frames. Raising the total to 1.5 km reaches index 0 and moves the
// target to 5.
TEST_F(DistanceRewards, WithTheNextTargetAtZeroAndNoneReachedEveryFrameLooksAgain) {
    Launch(0.5f, 0);
    const std::size_t before = log.Count("SetTarget called");
    world.Frames(10);
    EXPECT_EQ(log.Count("SetTarget called") - before, 10u);
    EXPECT_FALSE(store.HasKey(keys::RewardUnlockedIndex.name)) << "nothing reached, nothing stored";
    keys::TotalTraveled.Write(store, 1.5f);
    world.Frames(3);
    EXPECT_EQ(keys::RewardUnlockedIndex.Read(store), 0);
    EXPECT_EQ(city->rewards()->target_running, 5);
}

TEST_F(DistanceRewards, TheClaimChangesNothing) {
    Launch(6);
    world.Frames(2);
    engine::CallOperation("RewardHandlerOnDistance.OnClickRewardClaimed");
    EXPECT_EQ(keys::RewardUnlockedIndex.Read(store), 1);
    EXPECT_EQ(keys::Cash.Read(store), 0);
}

}  // namespace

namespace {

// The same 6 km stores index 1 when a car exists, so the missing key here comes from the missing
// car.
TEST_F(DistanceRewards, WithoutAPlayerCarTheSavedTotalCountsForNothing) {
    keys::TotalTraveled.Write(store, 6);
    LaunchCity(CityOptions{.carTemplates = 0});
    world.Frames(5);
    EXPECT_FALSE(game::PlayerCarManager::Instance);
    EXPECT_FALSE(store.HasKey(keys::RewardUnlockedIndex.name));
    EXPECT_EQ(city->rewards()->target_running, 1) << "the scene value";
    EXPECT_EQ(log.Count("SetTarget called"), 0u);
}

}  // namespace
