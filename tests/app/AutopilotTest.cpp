#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/ActionPlayer.h"
#include "app/Autopilot.h"
#include "app/GameComponents.h"
#include "app/PlayWatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/PlayView.h"
#include "tests/support/TestWorld.h"

namespace {

using citydrive_app::ActionKind;
using citydrive_app::ScriptAction;
using game::PlayPanel;

// Until the shipped city places the collect and reset controls, the tests below stand in their
// own, bound to the same operations.
bool ShippedCityHas(const char* control) {
    std::ifstream in(std::string(CITYDRIVE_SOURCE_DIR) + "/content/scenes/city.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(std::string("\"name\": \"") + control + "\"") != std::string::npos;
}

// The shipped content in a fresh test world, with the autopilot playing it as the headless run
// does: the view and the watcher look after every frame, the autopilot acts before the next.
class AutopilotTest : public ::testing::Test {
protected:
    AutopilotTest() {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
    }

    void Open(int scene) {
        world.engine().scenes().LoadScene(scene);
        world.Frames(3);
        view.Update();
    }

    // Frames of 1/60 s until `seconds` of real time have passed or `until` holds; whether it held.
    bool Play(double seconds, const std::function<bool()>& until = {}) {
        for (const double end = now + seconds; now < end;) {
            if (until && until()) return true;
            player.Tick(now);
            autopilot.Step(now, [this](const ScriptAction& a) {
                ScriptAction stamped = a;
                stamped.t = now;
                player.Apply(stamped, now);
                done.push_back(stamped);
            });
            world.Frame();
            view.Update();
            watcher.Observe(view);
            now = static_cast<double>(++frames) / 60;
        }
        return until && until();
    }

    // A control the shipped scenes may not have yet, kept over scene loads, that calls `onPress`.
    void AddControlUnlessShipped(const char* name, std::function<void()> onPress) {
        engine::GameObject& control = engine::GameObject::Create(std::string("Test") + name);
        engine::GameObject::Create(name, &control)
            .AddComponent<engine::Button>()
            .onClick.AddListener(std::move(onPress));
        engine::DontDestroyOnLoad(control);
    }

    std::vector<std::string> Presses() const {
        std::vector<std::string> out;
        for (const ScriptAction& a : done)
            if (a.kind == ActionKind::Press) out.push_back(a.name);
        return out;
    }

    engine::LogCapture log;
    testing_support::TestWorld world;
    citydrive_app::ActionPlayer player{world.engine(), engine::DateTime(2026, 3, 14, 9, 0, 0)};
    game::PlayView view;
    citydrive_app::PlayWatcher watcher;
    citydrive_app::Autopilot autopilot{view, watcher};
    std::vector<ScriptAction> done;
    double now = 0;
    long frames = 0;
};

// A mission the menu asked for starts with the city: the autopilot drives the player's car on
// its controller through the level's checkpoints, through actions a script could hold.
TEST_F(AutopilotTest, DrivesTheCarThroughTheLevelsCheckpoints) {
    world.platform().settings.SetInt("SelectedMission", static_cast<int>(game::MissionType::MegaRamp));
    Open(2);
    ASSERT_EQ(view.missionInPlay(), game::MissionType::MegaRamp);
    EXPECT_TRUE(Play(120, [] {
        const game::LevelHandler* level = game::LevelHandler::instance.get();
        return level && level->currentCheckpoint >= 1;
    }));
    for (const ScriptAction& a : done)
        EXPECT_TRUE(a.kind == ActionKind::Press || a.kind == ActionKind::Drive);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The shipped city's offer of a mission, which comes while the player roams, is taken through
// its button before its countdown starts it by itself.
TEST_F(AutopilotTest, TakesTheCitysOfferThroughItsButton) {
    Open(2);
    game::GameManager* game = game::GameManager::Instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(view.missionInPlay());
    game->ShowAutoMissionPanel();
    view.Update();
    ASSERT_EQ(view.panel(), PlayPanel::Offer);
    Play(game->autoMissionTimer - 1, [&] { return !view.offerPending(); });
    EXPECT_FALSE(view.offerPending());
    EXPECT_EQ(Presses(), std::vector<std::string>{"AcceptOfferButton"});
    EXPECT_TRUE(view.missionInPlay()) << "a kind not yet played is wanted";
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// A press is made once and then waited on: the menu's kind button starts the loading display,
// and nothing is pressed again while it runs.
TEST_F(AutopilotTest, PressesOnceAndWaitsThroughTheMenusLoadingDisplay) {
    Open(1);
    ASSERT_TRUE(Play(120, [&] { return view.panel() == PlayPanel::MenuLoading; }));
    const std::size_t before = Presses().size();
    Play(120, [&] { return view.scene() == game::PlayScene::City; });
    EXPECT_EQ(view.scene(), game::PlayScene::City);
    EXPECT_EQ(Presses().size(), before) << Presses().back();
    // Every press changed something before the next one came.
    const std::vector<std::string> presses = Presses();
    for (std::size_t i = 1; i < presses.size(); ++i)
        if (presses[i] == presses[i - 1]) {
            EXPECT_TRUE(presses[i].starts_with("NextCar") || presses[i].starts_with("LadderStep"))
                << presses[i];
        }
}

// After a level the coins are taken: without a video to watch, through the completion panel's
// collect control.
TEST_F(AutopilotTest, CollectsALevelsCoinsWhenNoVideoComes) {
    world.platform().settings.SetInt("SelectedMission", static_cast<int>(game::MissionType::MegaRamp));
    if (!ShippedCityHas("CollectButton"))
        AddControlUnlessShipped("CollectButton", [] {
            if (auto* game = game::GameManager::Instance.get()) game->RewardGranted(100);
        });
    Open(2);
    game::MissionManager::Instance->CompleteLevel();
    game::GameManager::Instance->LevelCompleted();
    view.Update();
    ASSERT_EQ(view.panel(), PlayPanel::LevelComplete);
    Play(20, [&] { return view.coinsEarned().levels > 0; });
    EXPECT_GT(view.coinsEarned().levels, 0);
    const std::vector<std::string> presses = Presses();
    EXPECT_EQ(std::count(presses.begin(), presses.end(), "CollectButton"), 1);
}

// A car left on its roof is put back on its wheels through the reset control.
TEST_F(AutopilotTest, ResetsACarLeftOnItsRoof) {
    world.platform().settings.SetInt("SelectedMission", static_cast<int>(game::MissionType::MegaRamp));
    if (!ShippedCityHas("ResetCarButton"))
        AddControlUnlessShipped("ResetCarButton", [] {
            if (auto* runner = game::MissionManager::Instance.get()) runner->ResetCar();
        });
    Open(2);
    engine::GameObject* car = game::GameManager::Instance->playerCar.get();
    ASSERT_NE(car, nullptr);
    car->transform().SetRotation(engine::Quaternion::Euler(0, 0, 180));
    EXPECT_TRUE(Play(20, [&] { return car->transform().up().y > 0.9f; }));
    const std::vector<std::string> presses = Presses();
    EXPECT_NE(std::find(presses.begin(), presses.end(), "ResetCarButton"), presses.end());
}

// A car on open ground, a checkpoint gate ahead and to the right, and a mission panel: the
// autopilot presses the panel's start control once, which puts the player in the car, and
// drives it through the gate on its controller.
TEST_F(AutopilotTest, StartsTheMissionOnceAndDrivesThroughTheGate) {
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/app/data/drive")
        .LoadManifest("manifest.json");
    Open(0);
    const engine::Vector3 gate = engine::GameObject::Find("Gate")->transform().position();
    engine::GameObject* car = engine::GameObject::Find("PlayerCar");
    float closest = (car->transform().position() - gate).magnitude();
    Play(20, [&] {
        closest = std::min(closest, (car->transform().position() - gate).magnitude());
        return false;
    });
    EXPECT_LT(closest, 3.0f);
    EXPECT_EQ(Presses(), std::vector<std::string>{"StartMissionButton"});
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// In the background a player does nothing.
TEST_F(AutopilotTest, WaitsInTheBackground) {
    Open(1);
    world.platform().application.SetPaused(true);
    for (int frame = 0; frame < 600; ++frame)
        autopilot.Step(frame / 60.0, [&](const ScriptAction& a) { done.push_back(a); });
    EXPECT_TRUE(done.empty());
}

}  // namespace
