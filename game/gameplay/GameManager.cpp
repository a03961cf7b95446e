/*
 * Brings the city scene into its opening state and publishes the manager that other code reaches
 * through Instance. Start spawns the chosen car, puts the player on foot, then moves them into the
 * car at once if the saved settings name a mission. After that it sets the two timed loops going,
 * one for interstitials and one for mission offers. The order matters because both modes act on
 * playerCar and both rewrite isCarOn.
 */
#include "game/gameplay/GameManager.h"

#include <cstddef>

#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "game/gameplay/MissionManager.h"
#include "game/progress/SavedKeys.h"
#include "packages/vehicle/CarCamera.h"

namespace game {

// The two routine handles and queueText_ are left unregistered, since they hold running state that
// has no meaning outside this run.
void GameManager::Reflect(engine::Reflector<GameManager>& r) {
    r.Field("fadeInOutPanel", &GameManager::fadeInOutPanel)
        .Field("distanceBar", &GameManager::distanceBar)
        .Field("pausePanel", &GameManager::pausePanel)
        .Field("levelCompletePanel", &GameManager::levelCompletePanel)
        .Field("levelFailedPanel", &GameManager::levelFailedPanel)
        .Field("loadingPanel", &GameManager::loadingPanel)
        .Field("missionPanel", &GameManager::missionPanel)
        .Field("missionTitle", &GameManager::missionTitle)
        .Field("missionIcon", &GameManager::missionIcon)
        .Field("missionReward", &GameManager::missionReward)
        .Field("selectedMission", &GameManager::selectedMission)
        .Field("isMissionRunning", &GameManager::isMissionRunning)
        .Field("autoMissionPanel", &GameManager::autoMissionPanel)
        .Field("autoMissionTitle", &GameManager::autoMissionTitle)
        .Field("autoMissionIcon", &GameManager::autoMissionIcon)
        .Field("autoMissionReward", &GameManager::autoMissionReward)
        .Field("autoMissionInterval", &GameManager::autoMissionInterval)
        .Field("autoMissionTimer", &GameManager::autoMissionTimer)
        .Field("currentMissionIndex", &GameManager::currentMissionIndex)
        .Field("isAutoMissionShowing", &GameManager::isAutoMissionShowing)
        .Field("interstitialDelay", &GameManager::interstitialDelay)
        .Field("missions", &GameManager::missions)
        .Field("flashImage", &GameManager::flashImage)
        .Field("flashSpeed", &GameManager::flashSpeed)
        .Field("carEnterExitBtn", &GameManager::carEnterExitBtn)
        .Field("rccCanvas", &GameManager::rccCanvas)
        .Field("rccCamera", &GameManager::rccCamera)
        .Field("rccCameraScript", &GameManager::rccCameraScript)
        .Field("carPrefabs", &GameManager::carPrefabs)
        .Field("carSpawnPoint", &GameManager::carSpawnPoint)
        .Field("playerCar", &GameManager::playerCar)
        .Field("tpsPlayer", &GameManager::tpsPlayer)
        .Field("tpsCanvas", &GameManager::tpsCanvas)
        .Field("tpsCamera", &GameManager::tpsCamera)
        .Field("isCarOn", &GameManager::isCarOn)
        .Field("trafficContainer", &GameManager::trafficContainer)
        .Field("missionQueue", &GameManager::missionQueue)
        .Field("isAdShowing", &GameManager::isAdShowing)
        .Field("isRestarting", &GameManager::isRestarting);
    // Start-up steps, coroutines and the queue helpers are not registered here; they are reached
    // from the manager's own code.
    r.Operation("SwitchController", &GameManager::SwitchController)
        .Operation("OpenMissionPanel", &GameManager::OpenMissionPanel)
        .Operation("StartMission", &GameManager::StartMission)
        .Operation("NextMission", &GameManager::NextMission)
        .Operation("LevelCompleted", &GameManager::LevelCompleted)
        .Operation("LevelFailed", &GameManager::LevelFailed)
        .Operation("Pause", &GameManager::Pause)
        .Operation("RestartGame", &GameManager::RestartGame)
        .Operation("ExitRace", &GameManager::ExitRace)
        .Operation("GoToHome", &GameManager::GoToHome)
        .Operation("PlayButtonClick", &GameManager::PlayButtonClick)
        .Operation("ShowInterstitialCall", &GameManager::ShowInterstitialCall)
        .Operation("OnClickRewardedVideo", &GameManager::OnClickRewardedVideo)
        .Operation("RewardGranted", &GameManager::RewardGranted)
        .Operation("StartAutoMission", &GameManager::StartAutoMission)
        .Operation("RejectAutoMission", &GameManager::RejectAutoMission);
}

// Looks the car up afresh on each call. The car belongs to the scene, so a caller should ask again
// and not keep the pointer across a scene load.
engine::Transform* GameManager::PlayerCarTransform() {
    const GameManager* manager = Instance.get();
    return manager && manager->playerCar ? &manager->playerCar->transform() : nullptr;
}

void GameManager::Awake() {
    // After a reload the old manager's reference reads as absent, so the new one takes the place.
    // A second manager alive at the same time leaves Instance alone, yet still runs its own Start.
    if (!Instance) Instance = this;
}

void GameManager::Start() {
    // Comes before either mode is activated: they give or take control of playerCar, and car mode
    // attaches the character to it.
    SpawnSelectedCar();
    ActivateTPSMode();
    Invoke(&GameManager::AllTrafficCars, "AllTrafficCars", 1);
    // Zero means no mission was picked in the menu. ExitRace stores 0 before it reloads the city,
    // so the player then begins on foot. This has to follow ActivateTPSMode, which would otherwise
    // undo the car mode set here.
    if (SavedKeys::SelectedMission.Read(engine::Platform::Current().settings) != 0) StartMissionFromMenu();
    StartInterstitialLoop();
    // The saved queue is in place before the offer routine that draws from it is started.
    LoadMissionQueue();
    autoMissionLoop = StartCoroutine(AutoMissionRoutine());
    if (rccCameraScript) rccCameraScript->useOrbitInTPSCameraMode = true;
}

void GameManager::SpawnSelectedCar() {
    // With three prefabs a stored 2 spawns car 2, while a stored 3 is out of range and spawns car
    // 0.
    const std::int32_t selected = SavedKeys::SelectedCar.Read(engine::Platform::Current().settings);
    // The menu never stores a negative index; one read from a damaged store spawns car 0 too.
    const std::size_t index = selected >= 0 && static_cast<std::size_t>(selected) < carPrefabs.size()
                                  ? static_cast<std::size_t>(selected)
                                  : 0;
    // The fallback index 0 is itself out of range when the list is empty. In that case, or with an
    // unset entry, playerCar keeps the value it had.
    if (index >= carPrefabs.size() || !carPrefabs[index]) return;
    const engine::GameObject& original = *carPrefabs[index];
    // Without a spawn point the car appears at the pose stored in its prefab.
    const engine::Transform& at = carSpawnPoint ? *carSpawnPoint : original.transform();
    playerCar = &engine::Instantiate(original, at.position(), at.rotation());
}

void GameManager::StartMissionFromMenu() {
    // Set before the mission begins, so that the offer loop finds a mission running and makes no
    // offer over it.
    isMissionRunning = true;
    const auto type =
        static_cast<MissionType>(SavedKeys::SelectedMission.Read(engine::Platform::Current().settings));
    if (!isCarOn) ActivateCarMode();
    if (MissionManager::Instance) MissionManager::Instance->StartMission(type);
}

}  // namespace game
