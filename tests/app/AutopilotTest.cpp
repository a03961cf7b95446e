#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ActionPlayer.h"
#include "app/Autopilot.h"
#include "app/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

// A car under the player's control on open ground, a checkpoint gate ahead and to the right, and
// a button to start: the autopilot presses it and drives the car through the gate on its
// controller, through actions a script could hold.
TEST(Autopilot, PressesWhatMovesThePlayerOnAndDrivesThroughTheCheckpoint) {
    engine::LogCapture log;
    testing_support::TestWorld world;
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/app/data/drive")
        .LoadManifest("manifest.json");
    world.engine().scenes().LoadScene(0);
    world.Frame(0);

    citydrive_app::ActionPlayer player(world.engine(), engine::DateTime(2026, 3, 14, 9, 0, 0));
    citydrive_app::Autopilot autopilot;
    std::vector<citydrive_app::ScriptAction> done;
    const engine::Vector3 gate = engine::GameObject::Find("Gate")->transform().position();
    engine::GameObject* car = engine::GameObject::Find("PlayerCar");
    float closest = (car->transform().position() - gate).magnitude();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const double now = frame / 60.0;
        player.Tick(now);
        autopilot.Step(now, [&](const citydrive_app::ScriptAction& a) {
            player.Apply(a, now);
            done.push_back(a);
        });
        world.Frame();
        closest = std::min(closest, (car->transform().position() - gate).magnitude());
    }
    EXPECT_LT(closest, 3.0f);
    int presses = 0;
    for (const auto& a : done) {
        EXPECT_TRUE(a.kind == citydrive_app::ActionKind::Press || a.kind == citydrive_app::ActionKind::Drive);
        if (a.kind == citydrive_app::ActionKind::Press) {
            EXPECT_EQ(a.name, "StartMissionButton");
            ++presses;
        }
    }
    // At a player's pace: a look at the screen first, then a press every second and a half.
    EXPECT_EQ(presses, 13);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The shipped city's offer of a mission, which comes while the player roams, is taken through
// its button before its countdown starts it by itself.
TEST(Autopilot, TakesTheCitysOfferThroughItsButton) {
    engine::LogCapture log;
    testing_support::TestWorld world;
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
    world.engine().scenes().LoadScene(2);
    world.Frames(3);
    game::GameManager* game = game::GameManager::Instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isMissionRunning);
    game->ShowAutoMissionPanel();
    ASSERT_TRUE(game->isAutoMissionShowing);

    citydrive_app::ActionPlayer player(world.engine(), engine::DateTime(2026, 3, 14, 9, 0, 0));
    citydrive_app::Autopilot autopilot;
    std::vector<std::string> presses;
    const int countdownFrames = static_cast<int>(game->autoMissionTimer * 60) - 60;
    for (int frame = 0; frame < countdownFrames && game->isAutoMissionShowing; ++frame) {
        const double now = frame / 60.0;
        player.Tick(now);
        autopilot.Step(now, [&](const citydrive_app::ScriptAction& a) {
            player.Apply(a, now);
            if (a.kind == citydrive_app::ActionKind::Press) presses.push_back(a.name);
        });
        world.Frame();
    }
    EXPECT_FALSE(game->isAutoMissionShowing);
    EXPECT_EQ(presses, std::vector<std::string>{"AcceptOfferButton"});
    EXPECT_TRUE(game->isMissionRunning);  // a kind not yet played is wanted
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// In the background and while a full-screen ad is on screen a player does nothing.
TEST(Autopilot, WaitsInTheBackground) {
    testing_support::TestWorld world;
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/app/data/drive")
        .LoadManifest("manifest.json");
    world.engine().scenes().LoadScene(0);
    world.Frame(0);
    world.platform().application.SetPaused(true);
    citydrive_app::Autopilot autopilot;
    int actions = 0;
    for (int frame = 0; frame < 600; ++frame)
        autopilot.Step(frame / 60.0, [&](const citydrive_app::ScriptAction&) { ++actions; });
    EXPECT_EQ(actions, 0);
}

}  // namespace
