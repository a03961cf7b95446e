/*
 * Checks the contract between the gameplay components and written content. The first test compares
 * the reflected field names, their order and some defaults with fixed lists. The second writes
 * templates and a scene as JSON into a temporary folder, loads them through the content loader,
 * and then plays by pressing named buttons, so that references, enum names, sprite names and
 * button calls are tested together. In that path the components must be registered and the
 * templates loaded before the scene is built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/PlayerCarManager.h"
#include "game/gameplay/RewardHandlerOnDistance.h"
#include "packages/vehicle/VehicleComponents.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::FieldNames;

// The lists are compared as ordered vectors, so a missing, extra, renamed or moved field fails. A
// change to one of these structs' reflected fields has to be made here as well.
TEST(GameplayContent, ComponentsListTheirSettingsInDeclarationOrderWithTheirDefaults) {
    using V = std::vector<std::string>;
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::MissionManager>()),
              (V{"checkpointPrefeb", "allMissionsCheckPoints", "resetCarPosition", "allMissions",
                 "currentLevelIndex", "currentLevelInstance"}));
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::LevelHandler>()),
              (V{"startingPosition", "levelCompleteParticles", "checkPoints", "currentCheckpoint"}));
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::PlayerCarManager>()),
              (V{"enterPosition", "lastPosition", "totalDistance", "tempdist", "travelRewardHandler",
                 "currentTargetIndex"}));
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::RewardHandlerOnDistance>()),
              (V{"gameManager", "travelBar", "showTravel", "target_running", "targetDistance"}));
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::MissionData>()),
              (V{"missionType", "missionTitle", "missionIcon", "missionReward"}));

    // A manager made outside any scene shows the plain defaults, with no scene value mixed in.
    // Writing it out also fixes the written form: an enum appears by its name and an empty queue
    // as an empty array.
    const game::GameManager fresh;
    const nlohmann::json values = engine::StructType::Of<game::GameManager>().Write(&fresh);
    EXPECT_EQ(values["autoMissionInterval"], 80);
    EXPECT_EQ(values["autoMissionTimer"], 10);
    EXPECT_EQ(values["interstitialDelay"], 90);
    EXPECT_EQ(values["flashSpeed"], 5);
    EXPECT_EQ(values["selectedMission"], "Parkour");
    EXPECT_EQ(values["isMissionRunning"], false);
    EXPECT_EQ(values["missionQueue"], nlohmann::json::array());
    // Every setting and flag in declaration order; the two routine handles are not settings.
    const V gameManagerFields{"fadeInOutPanel",
                              "distanceBar",
                              "pausePanel",
                              "levelCompletePanel",
                              "levelFailedPanel",
                              "loadingPanel",
                              "missionPanel",
                              "missionTitle",
                              "missionIcon",
                              "missionReward",
                              "selectedMission",
                              "isMissionRunning",
                              "autoMissionPanel",
                              "autoMissionTitle",
                              "autoMissionIcon",
                              "autoMissionReward",
                              "autoMissionInterval",
                              "autoMissionTimer",
                              "currentMissionIndex",
                              "isAutoMissionShowing",
                              "interstitialDelay",
                              "missions",
                              "flashImage",
                              "flashSpeed",
                              "carEnterExitBtn",
                              "rccCanvas",
                              "rccCamera",
                              "rccCameraScript",
                              "carPrefabs",
                              "carSpawnPoint",
                              "playerCar",
                              "tpsPlayer",
                              "tpsCanvas",
                              "tpsCamera",
                              "isCarOn",
                              "trafficContainer",
                              "missionQueue",
                              "isAdShowing",
                              "isRestarting"};
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::GameManager>()), gameManagerFields);
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::Mission>()),
              (V{"missionType", "missionName", "levels"}));
    EXPECT_EQ(FieldNames(engine::StructType::Of<game::MissionLevel>()), (V{"levelPrefab"}));
}

// A city written as content: a car template with its seat, a level template, and the managers
// with their controls.
TEST(GameplayContent, ACityReadFromContentStartsAndAnswersItsControls) {
    testing_support::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the loader reads it. A value such as \"#seat\" names an object by the id given in the
    // same template, here a child that is listed after the component using it.
    std::ofstream(dir / "templates.json") << R"({"templates": [
        {"name": "Hatchback", "tag": "Player", "components": [
            {"type": "Rigidbody", "fields": {"mass": 1100}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4], "center": [0, 0.3, 0]}},
            {"type": "VehicleController"},
            {"type": "PlayerCarManager", "fields": {"enterPosition": "#seat"}}],
         "children": [{"id": "seat", "name": "Seat", "transform": {"localPosition": [-1.4, 0, 0]}}]},
        {"name": "Hunt1", "transform": {"localPosition": [0, 0, 120]}, "components": [
            {"type": "LevelHandler", "fields": {"startingPosition": "#start", "checkPoints": ["#cp1"]}}],
         "children": [
            {"id": "start", "name": "Start", "transform": {"localPosition": [0, 0.6, 0]}},
            {"id": "cp1", "name": "Checkpoint1", "tag": "CheckPoint", "transform": {"localPosition": [0, 1, 30]},
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 6]}}]}]}]})";
    // Here \"#\" names an object by its id in the scene, and \"template:\" names an entry of the
    // other file. HuntBtn has two calls whose order matters: the first opens the panel and so
    // selects the mission, the second starts whatever is selected.
    std::ofstream(dir / "city.json") << R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [500, 1, 500], "center": [0, -0.5, 0]}}]},
        {"id": "spawn", "name": "Spawn", "transform": {"localPosition": [5, 0.6, 5]}},
        {"id": "pause", "name": "PausePanel", "active": false},
        {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "fields": {
            "pausePanel": "#pause", "autoMissionInterval": 30, "carPrefabs": ["template:Hatchback"],
            "carSpawnPoint": "#spawn",
            "missions": [{"missionType": "CheckPointHunt", "missionTitle": "Hunt", "missionIcon": "sprite:hunt",
                          "missionReward": 75}]}}]},
        {"id": "mm", "name": "MissionManager", "components": [{"type": "MissionManager", "fields": {
            "allMissions": [{"missionType": "CheckPointHunt", "missionName": "Hunt",
                             "levels": [{"levelPrefab": "template:Hunt1"}]}]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "PauseBtn", "components": [{"type": "Button", "fields": {"onClick": [
                {"target": "#gm", "call": "GameManager.Pause", "arg": true}]}}]},
            {"name": "GetInBtn", "components": [{"type": "Button", "fields": {"onClick": [
                {"target": "#gm", "call": "GameManager.SwitchController"}]}}]},
            {"name": "HuntBtn", "components": [{"type": "Button", "fields": {"onClick": [
                {"target": "#gm", "call": "GameManager.OpenMissionPanel", "arg": 4},
                {"target": "#gm", "call": "GameManager.StartMission"}]}}]}]}]})";

    testing_support::TestWorld world;
    // The content names its components by type, so the types have to be registered before a
    // template or scene that uses them is read.
    packages::vehicle::RegisterVehicleComponents(engine::Components());
    game::RegisterGameplayComponents(engine::Components());
    engine::ContentLoader content(dir.path());
    content.LoadTemplates("templates.json");
    content.RegisterScene(2, "City", "city.json");
    // The load is only requested here and carried out by the next call; the frame after it lets
    // the managers start and the car spawn.
    world.engine().scenes().LoadScene(2);
    world.engine().scenes().RunPendingLoads();
    world.Frame();

    game::GameManager& gm = *game::GameManager::Instance;
    // The content's 30 has replaced the default of 80, which shows that the field was read.
    EXPECT_EQ(gm.autoMissionInterval, 30);
    ASSERT_EQ(gm.missions.size(), 1u);
    // The icon is written as \"sprite:hunt\", and the loaded sprite carries the name without its
    // prefix.
    EXPECT_EQ(gm.missions[0].missionIcon->name, "hunt");
    // Asserted and not merely expected, because the following lines dereference the car.
    ASSERT_TRUE(gm.playerCar);
    EXPECT_EQ(gm.playerCar->name, "Hatchback");

    // The player gets in first, so the mission starts with the car in use.
    ASSERT_TRUE(engine::PressButton("GetInBtn"));
    EXPECT_TRUE(gm.isCarOn);
    ASSERT_TRUE(engine::PressButton("HuntBtn"));
    world.Frame();
    EXPECT_EQ(gm.selectedMission, game::MissionType::CheckPointHunt);
    ASSERT_TRUE(game::MissionManager::Instance->currentLevelInstance);
    EXPECT_EQ(game::MissionManager::Instance->currentLevelInstance->name, "Hunt1");
    const engine::Vector3 at = gm.playerCar->transform().position();
    // The level template stands at z = 120 and its start child at local z = 0, so the car belongs
    // at 120. It was spawned at z = 5, so this value can only come from the mission's start.
    EXPECT_NEAR(at.z, 120, 0.05f) << "the car waits at the level's start";
    ASSERT_TRUE(engine::PressButton("PauseBtn"));
    // The button passes `true` to Pause. No frame runs in between, so time must stop and the panel
    // must open within the press itself.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(gm.pausePanel->activeSelf());
}

}  // namespace
