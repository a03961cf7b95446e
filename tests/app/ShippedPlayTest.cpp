#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Controls.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "packages/ads/AdFormat.h"
#include "tests/app/ShippedPlay.h"
#include "tests/support/TempDir.h"

namespace {

using app_tests::ShippedPlay;
using engine::Vector3;

using ShippedPlayScenes = ShippedPlay;

// How far `object` faces away from `target`, seen from above: 1 when it looks straight at it.
float Facing(const engine::GameObject& object, Vector3 target) {
    Vector3 forward = object.transform().forward();
    Vector3 to = target - object.transform().position();
    forward.y = 0;
    to.y = 0;
    return Vector3::Dot(forward.normalized(), to.normalized());
}

// Walking past a start point opens its panel and walking on closes it again, so the offer still
// comes 80 s into free roam.
TEST_F(ShippedPlayScenes, LeavingAStartPointClosesItsPanelAndTheOfferComesAt80Seconds) {
    LaunchToMenu();
    EnterCityFreeRoam();
    const float cityStart = engine::Time::time() - 5 * static_cast<float>(testing_support::TestWorld::kFrame);
    world_.RunFor(10);
    ArriveAt("MegaRampStartPoint");
    ASSERT_TRUE(Shown("MissionPanel"));
    LeaveStartPoint();
    world_.RunFor(0.5);  // its closing animation
    EXPECT_FALSE(Shown("MissionPanel"));
    EXPECT_FALSE(engine::PressButton("StartMissionButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("AutoMissionPanel"); }, 75));
    EXPECT_NEAR(engine::Time::time() - cityStart, 80, 0.2);
}

// A car on its roof during a level is put back on its wheels at the last checkpoint, standing.
TEST_F(ShippedPlayScenes, AFlippedCarIsResetOnItsWheels) {
    LaunchToMenu();
    EnterCityFreeRoam();
    StartAt("ParkourStartPoint");
    world_.RunFor(1);
    const engine::GameObject* checkpoint = game::LevelHandler::instance->checkPoints.front().get();
    const Vector3 at = checkpoint->transform().position();
    Place(CarBody(), {at.x, 1, at.z});
    world_.Frames(4);
    engine::Rigidbody& body = CarBody();
    body.SetPosition({at.x, 1, at.z + 20});
    body.SetRotation(engine::Quaternion::Euler(0, 0, 180));
    world_.RunFor(2);
    ASSERT_LT(Vector3::Dot(body.rotation() * Vector3::up(), Vector3::up()), -0.9f) << "not on its roof";
    Press("ResetCarButton");
    EXPECT_GT(Vector3::Dot(body.rotation() * Vector3::up(), Vector3::up()), 0.99f);
    EXPECT_LT((body.position() - (at + Vector3{0, 1, 0})).magnitude(), 0.3f);  // just above the checkpoint
    EXPECT_LT(body.velocity().magnitude(), 0.5f);
}

// A car that drives into a hurdle's volume rides its moving bar, and is let go when it leaves.
TEST_F(ShippedPlayScenes, AHurdleIsRidden) {
    LaunchToMenu();
    EnterCityFreeRoam();
    Press("EnterCarButton");
    const engine::GameObject& bar = Named("Hurdle 1").transform().GetChild(0).gameObject();
    const Vector3 at = Named("Hurdle 1").transform().position();
    Place(CarBody(), {at.x, 0.8f, at.z + 2.3f}, 90);
    world_.Frames(4);
    const engine::Transform* parent = CarBody().transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(&parent->gameObject(), &bar);
    Place(CarBody(), {at.x, 0.8f, at.z + 20}, 90);
    world_.Frames(4);
    EXPECT_EQ(CarBody().transform().parent(), nullptr);
}

// The marker stands on the checkpoint to pass next with its beam and its icon facing the car,
// pulses, and moves on to the next checkpoint once this one is passed; the start points' icons
// face the player on foot.
TEST_F(ShippedPlayScenes, TheGuidancePointsAtTheNextCheckpoint) {
    LaunchToMenu();
    EnterCityFreeRoam();
    world_.Frames(2);
    const Vector3 walker = Game().tpsPlayer->transform().position();
    EXPECT_GT(Facing(Named("ParkourStartPoint").transform().GetChild(0).gameObject(), walker), 0.99f);

    StartAt("CheckPointHuntStartPoint");
    world_.RunFor(0.5);
    const auto& checkpoints = game::LevelHandler::instance->checkPoints;
    ASSERT_GE(checkpoints.size(), 2u);
    const engine::GameObject& marker = Named("CheckpointMarker");
    ASSERT_TRUE(marker.activeInHierarchy());
    EXPECT_LT((marker.transform().position() - checkpoints[0]->transform().position()).magnitude(), 0.01f);
    const auto* beam = marker.GetComponent<engine::LineRenderer>();
    ASSERT_EQ(beam->positionCount(), 2);
    EXPECT_GT(beam->GetPosition(1).y, beam->GetPosition(0).y);
    EXPECT_FLOAT_EQ(beam->startWidth, 0.5f);  // shown at full strength
    EXPECT_GT(Facing(Named("MarkerIcon"), CarBody().position()), 0.99f);

    // The pulse: faded out before the next beat, then at full strength again.
    const auto* alpha = marker.GetComponent<engine::CanvasGroup>();
    EXPECT_TRUE(RunUntil([&] { return alpha->alpha < 0.1f; }, 3.5));
    EXPECT_TRUE(RunUntil([&] { return alpha->alpha == 1; }, 2));

    const Vector3 first = checkpoints[0]->transform().position();
    Place(CarBody(), {first.x, 1, first.z});
    world_.Frames(4);
    EXPECT_FALSE(checkpoints[0]->activeSelf());
    EXPECT_LT((marker.transform().position() - checkpoints[1]->transform().position()).magnitude(), 0.01f);
    world_.Frames(2);
    EXPECT_GT(Facing(Named("MarkerIcon"), CarBody().position()), 0.99f);
}

// With the network gone the checker's panel comes up over whatever scene is playing, and goes
// when it is back.
TEST_F(ShippedPlayScenes, TheNoInternetPanelFollowsTheNetworkInEveryScene) {
    LaunchToMenu();
    for (int scene : {1, 2}) {
        SCOPED_TRACE(scene);
        if (scene == 2) EnterCityFreeRoam();
        EXPECT_FALSE(Shown("NoInternetPanel"));
        world_.SetOnline(false);
        EXPECT_TRUE(RunUntil([&] { return Shown("NoInternetPanel"); }, 3.5));
        world_.SetOnline(true);
        EXPECT_TRUE(RunUntil([&] { return !Shown("NoInternetPanel"); }, 3.5));
    }
}

// Back from the background in the menu and in the city, the player is shown an app-open ad.
TEST_F(ShippedPlayScenes, ReturningToTheGameShowsAnAppOpenAd) {
    LaunchToMenu();
    for (int scene : {1, 2}) {
        SCOPED_TRACE(scene);
        if (scene == 2) EnterCityFreeRoam();
        AdsReady();
        world_.RunFor(4);  // app-open ads are allowed again a little after the last one closed
        const int before = world_.network().shownCount(packages::ads::AdFormat::AppOpen);
        world_.LeaveAndReturn();
        world_.Frames(2);
        EXPECT_EQ(world_.network().shownCount(packages::ads::AdFormat::AppOpen), before + 1);
        EXPECT_EQ(world_.network().showingFormat(), packages::ads::AdFormat::AppOpen);
        EXPECT_TRUE(Watched());
    }
}

// The adaptive banner the menu shows goes when a mission starts at its start point, when the
// game resumes from the pause and when the city restarts.
TEST_F(ShippedPlayScenes, TheAdaptiveBannerIsHiddenAtAMissionsStartAtResumeAndAtRestart) {
    LaunchToMenu();
    AdsReady();
    const auto adaptive = [] { return game::AdmobAdsManager::Instance->adaptiveBanner()->IsOnScreen(); };
    const auto backToTheCity = [&] {
        Press("PauseHomeButton");
        ASSERT_TRUE(RunUntilScene(1, 2));
        ASSERT_TRUE(adaptive());
        EnterCityFreeRoam();
        ASSERT_TRUE(adaptive());
    };
    EnterCityFreeRoam();
    ASSERT_TRUE(adaptive());
    StartAt("ParkourStartPoint");
    EXPECT_FALSE(adaptive()) << "at a mission's start";

    Press("PauseButton");
    backToTheCity();
    Press("FootPauseButton");
    EXPECT_TRUE(adaptive());
    Press("ResumeButton");
    EXPECT_FALSE(adaptive()) << "at resume";

    Press("FootPauseButton");
    backToTheCity();
    Press("FootPauseButton");
    Press("PauseRestartButton");
    world_.Frames(3);
    EXPECT_FALSE(adaptive()) << "at restart";
}

// Settings kept on disk, as on a device.
struct SaveFolder {
    testing_support::TempDir save;
};

class ShippedSaving : protected SaveFolder, public ShippedPlay {
protected:
    ShippedSaving() : ShippedPlay(testing_support::TestWorld::SavingIn(save.path())) {}

    nlohmann::json OnDisk() const {
        std::ifstream in(save / engine::Platform::SettingsFileName);
        return nlohmann::json::parse(in, nullptr, false);
    }
};

// The game killed right after "Level Completed", before anything else is saved, still starts the
// kind at its next level.
TEST_F(ShippedSaving, AKillRightAfterLevelCompletedKeepsTheLevel) {
    LaunchToMenu();
    EnterCityFreeRoam();
    StartAt("MegaRampStartPoint");
    world_.RunFor(1);
    FinishLevel();
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    const nlohmann::json saved = OnDisk();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["int"].value("Mission_MegaRamp", 0), 1);
}

}  // namespace
