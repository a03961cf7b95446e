/*
 * Drives the real city and menu scenes through their managers and checks that the view reports the
 * same state an outside player would need: scene, panel, mission, control and coins earned. Each
 * frame of the world is followed by an update of the view. Some answers are asked for straight
 * after a manager call, others only after more frames have run.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameComponents.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayView.h"
#include "game/progress/CoinLedger.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

namespace {

using game::PlayerControl;
using game::PlayPanel;
using game::PlayScene;

// The shipped scenes, looked at through the view after each step as an outside player would.
class PlayViewTest : public ::testing::Test {
protected:
    // Both members are built before this body runs, so the world exists by then. The components
    // are registered before the manifest is loaded.
    PlayViewTest() {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
    }
    void Open(int scene) {
        world.engine().scenes().LoadScene(scene);
        // The view learns about the new scene through its updates, so a few frames are run before
        // a test asks it anything.
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame();
            // The update comes after the world's frame so that the view sees what the frame left
            // behind, not the state before it.
            view.Update();
        }
    }

    testing_support::TestWorld world;
    game::PlayView view;
};

TEST_F(PlayViewTest, FollowsTheCitysPanelsMissionAndWhatThePlayerControls) {
    Open(2);
    game::GameManager& game = *game::GameManager::Instance;
    EXPECT_EQ(view.scene(), PlayScene::City);
    EXPECT_EQ(view.panel(), PlayPanel::None);
    EXPECT_EQ(view.control(), PlayerControl::OnFoot);
    EXPECT_EQ(view.playerCar(), nullptr);
    EXPECT_FALSE(view.missionInPlay());

    game.Pause(true);
    // No frame is run between the pause and this question, so the panel has to be answered from
    // the current state and not from the last update.
    EXPECT_EQ(view.panel(), PlayPanel::Pause);
    EXPECT_TRUE(view.CanPress("ResumeButton"));
    game.Pause(false);
    EXPECT_EQ(view.panel(), PlayPanel::None);
    EXPECT_FALSE(view.CanPress("ResumeButton"));

    game.ShowAutoMissionPanel();
    ASSERT_EQ(view.panel(), PlayPanel::Offer);
    EXPECT_TRUE(view.offerPending());
    // The queue is shuffled, so the expected kind is looked up through the current index and not
    // written as a constant.
    EXPECT_EQ(view.offeredKind(),
              game.missions.at(static_cast<std::size_t>(game.currentMissionIndex)).missionType);
    game.RejectAutoMission();
    EXPECT_FALSE(view.offerPending());

    game.OpenMissionPanel(game::MissionType::CheckPointHunt);
    EXPECT_EQ(view.panel(), PlayPanel::MissionStart);
    game.StartMission();
    // Starting the mission needs frames to run before the level, the car and the first target are
    // checked.
    Frames(2);
    EXPECT_EQ(view.missionInPlay(), game::MissionType::CheckPointHunt);
    EXPECT_EQ(view.control(), PlayerControl::Car);
    ASSERT_NE(view.playerCar(), nullptr);
    EXPECT_EQ(&view.playerCar()->gameObject(), game.playerCar.get());
    EXPECT_TRUE(view.nextTarget()) << "the level's first checkpoint";
}

TEST_F(PlayViewTest, CountsCoinsBySourceAcrossSceneLoads) {
    Open(2);
    game::GameManager::Instance->RewardGranted(30);  // the completion panel's collect
    game::CoinLedger::Add(world.platform().settings, 50, game::CoinSource::Ladder);
    const auto loads = view.sceneLoads();
    game::GameManager::Instance->RestartGame();
    Frames(3);
    EXPECT_GT(view.sceneLoads(), loads);
    EXPECT_EQ(view.panel(), PlayPanel::None) << "the reloaded city is read anew";
    // The instance is fetched again because the restart reloaded the city, and the earlier manager
    // belongs to the old scene.
    game::GameManager::Instance->RewardGranted(20);
    game::CoinLedger::Add(world.platform().settings, 75, game::CoinSource::Videos);
    // 30 before the reload and 20 after it make 50, so the totals must outlive the scene. The
    // ladder's 50 and the videos' 75 stay in their own counts.
    EXPECT_EQ(view.coinsEarned().levels, 50);
    EXPECT_EQ(view.coinsEarned().ladder, 50);
    EXPECT_EQ(view.coinsEarned().videos, 75);
    EXPECT_EQ(view.coinsEarned().spent, 0);
}

TEST_F(PlayViewTest, FollowsTheMenusPanels) {
    Open(1);
    game::MainMenuManager* menu = engine::FindObjectOfType<game::MainMenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(view.scene(), PlayScene::Menu);
    EXPECT_EQ(view.panel(), PlayPanel::MenuMain);
    menu->GotoModePanel();
    EXPECT_EQ(view.panel(), PlayPanel::MenuModes);
    menu->GotoLevelsPanel();
    EXPECT_EQ(view.panel(), PlayPanel::MenuLevels);
    menu->GotoCarSelection();
    // The garage is given one frame before it is read, unlike the menu panels above, which are
    // checked at once.
    Frames(1);
    EXPECT_EQ(view.panel(), PlayPanel::Garage);
    EXPECT_GT(view.garageCars(), 1);
    menu->GotoExitPanel();
    EXPECT_EQ(view.panel(), PlayPanel::MenuExit);
    EXPECT_EQ(view.control(), PlayerControl::Nothing);
}

}  // namespace
