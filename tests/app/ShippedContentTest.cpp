#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/RewardedButton.h"
#include "game/frontend/RewardedButtonManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "game/gameplay/MissionManager.h"
#include "packages/racing/RaceManager.h"
#include "tests/support/TestWorld.h"

namespace {

using game::MissionType;

template <typename T>
T* FirstInScene() {
    T* found = nullptr;
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        true);
    return found;
}

bool Exists(std::string_view name) {
    bool found = false;
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            found = o.name == name;
            return !found;
        },
        true);
    return found;
}

// The shipped content on a test world, with the scene `index` built and started.
class ShippedContent : public ::testing::Test {
protected:
    void Load(int index) {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
        world_.engine().scenes().LoadScene(index);
        world_.Frames(3);
        ASSERT_EQ(world_.engine().scenes().activeBuildIndex(), index);
    }

    engine::LogCapture log_;
    testing_support::TestWorld world_;
};

TEST_F(ShippedContent, TheGarageSellsSixCarsOfWhichTwoAreFree) {
    Load(1);
    const auto* garage = FirstInScene<game::CarSelectionManager>();
    ASSERT_NE(garage, nullptr);
    ASSERT_GE(garage->carStatsList.size(), 6u);
    EXPECT_EQ(garage->cars.size(), garage->carStatsList.size());
    int free = 0;
    std::set<std::string> names;
    for (const game::CarStats& car : garage->carStatsList) {
        SCOPED_TRACE(car.carName);
        names.insert(car.carName);
        EXPECT_GT(car.speed + car.acceleration + car.handling, 0);
        if (car.unlockedByDefault) {
            ++free;
        } else {
            EXPECT_GT(car.coinPrice, 0);
        }
    }
    EXPECT_EQ(free, 2);
    EXPECT_EQ(names.size(), garage->carStatsList.size());

    const auto* ladder = FirstInScene<game::RewardedButtonManager>();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->rewardButtons.size(), 7u);
    EXPECT_EQ(ladder->rewardAmounts.size(), 7u);
    for (std::size_t step = 0; step < ladder->rewardButtons.size(); ++step)
        EXPECT_TRUE(ladder->rewardButtons[step]) << step;
    // A button on the levels panel for each kind the menu can request.
    for (const char* button : {"MegaRampButton", "PoliceChaseButton", "RacingButton", "CheckPointHuntButton"})
        EXPECT_TRUE(Exists(button)) << button;
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

// The menu's loading display covers the levels panel: a mission button pressed again while the
// city loads does nothing but say so, instead of loading once more.
TEST_F(ShippedContent, AMissionButtonUnderTheLoadingDisplayCannotBePressed) {
    Load(1);
    for (const char* button : {"PlayButton", "MissionsButton", "MegaRampButton"}) {
        EXPECT_TRUE(engine::PressButton(button)) << button;
        world_.RunFor(1.5);
    }
    ASSERT_NE(engine::GameObject::Find("MenuLoadingPanel"), nullptr) << "the loading display is up";
    const std::size_t errorsBefore = log_.errors().size();
    ASSERT_NE(engine::GameObject::Find("MegaRampButton"), nullptr) << "the levels panel stays under it";
    EXPECT_FALSE(engine::PressButton("MegaRampButton"));
    ASSERT_EQ(log_.errors().size(), errorsBefore + 1);
    EXPECT_EQ(log_.errors().back(), "PressButton: \"MegaRampButton\" is covered by \"MenuLoadingPanel\"");
}

// Every kind is offered and has its levels and its start point; the traffic is out on the streets.
TEST_F(ShippedContent, TheCityHoldsEveryKindItsLevelsAndItsTraffic) {
    Load(2);
    const auto* game = game::GameManager::Instance.get();
    const auto* runner = game::MissionManager::Instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(runner, nullptr);
    std::set<MissionType> offered;
    for (const game::MissionData& m : game->missions) offered.insert(m.missionType);
    EXPECT_EQ(offered.size(), static_cast<std::size_t>(game::MissionTypeCount));
    EXPECT_EQ(game->carPrefabs.size(), 6u);

    std::set<MissionType> withStartPoint;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (const auto* point = o.GetComponent<game::MissionCheckpoint>())
            withStartPoint.insert(point->missionType);
        return true;
    });
    EXPECT_EQ(withStartPoint.size(), static_cast<std::size_t>(game::MissionTypeCount));

    ASSERT_EQ(runner->allMissions.size(), static_cast<std::size_t>(game::MissionTypeCount));
    for (const game::Mission& mission : runner->allMissions) {
        SCOPED_TRACE(game::MissionTypeName(mission.missionType));
        if (mission.missionType == MissionType::Racing) {
            ASSERT_EQ(mission.levels.size(), 1u);
            const engine::GameObject* setup = mission.levels[0].levelPrefab.get();
            ASSERT_NE(setup, nullptr);
            EXPECT_FALSE(setup->activeSelf());  // placed inactive until a race starts
            const auto* race = setup->GetComponent<packages::racing::RaceManager>();
            ASSERT_NE(race, nullptr);
            EXPECT_EQ(race->opponentCount, 2);
            EXPECT_NE(race->resultsPanel.get(), nullptr);
            continue;
        }
        EXPECT_GE(mission.levels.size(), 3u);
        for (const game::MissionLevel& level : mission.levels) {
            const engine::GameObject* prefab = level.levelPrefab.get();
            ASSERT_NE(prefab, nullptr);
            const auto* handler = prefab->GetComponent<game::LevelHandler>();
            ASSERT_NE(handler, nullptr) << prefab->name;
            EXPECT_TRUE(handler->startingPosition) << prefab->name;
            EXPECT_FALSE(handler->checkPoints.empty()) << prefab->name;
            bool finish = false;
            for (const auto& child : prefab->children())
                finish = finish || child->CompareTag("LevelComplete");
            EXPECT_TRUE(finish) << prefab->name;
        }
    }

    const engine::GameObject* traffic = engine::GameObject::Find("TrafficCarsContainer");
    ASSERT_NE(traffic, nullptr);
    EXPECT_GE(traffic->transform().childCount(), 40);
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

}  // namespace
