#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/MissionData.h"
#include "game/progress/MissionType.h"
#include "packages/vehicle/CarCamera.h"

namespace game {

// The city scene's game manager: the scene references the city's logic works with, the state of
// play, and the routines that pace interstitials and automatic mission offers. Its operations are
// defined by concern: start-up, on foot and in car, level end and pause flows, ad hooks, offers.
class GameManager : public engine::Behaviour {
public:
    // The first manager to wake; reads as absent once its scene is gone.
    static inline engine::Ref<GameManager> Instance;
    // Seconds per physics step while driving, the city car and race cars alike.
    static constexpr float kInCarStep = 0.005f;

    engine::Ref<engine::GameObject> fadeInOutPanel;  // fades and hides itself
    engine::Ref<engine::GameObject> distanceBar;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> levelFailedPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> missionPanel;
    engine::Ref<engine::Text> missionTitle;
    engine::Ref<engine::Image> missionIcon;
    engine::Ref<engine::Text> missionReward;
    MissionType selectedMission = MissionType::Parkour;
    bool isMissionRunning = false;
    engine::Ref<engine::GameObject> autoMissionPanel;
    engine::Ref<engine::Text> autoMissionTitle;
    engine::Ref<engine::Image> autoMissionIcon;
    engine::Ref<engine::Text> autoMissionReward;
    float autoMissionInterval = 80;  // seconds of game time between offer attempts
    float autoMissionTimer = 10;     // seconds of game time before an offer starts by itself
    engine::RoutineHandle autoMissionLoop;
    std::int32_t currentMissionIndex = 0;
    bool isAutoMissionShowing = false;
    float interstitialDelay = 90;  // real-time seconds between periodic interstitials
    engine::RoutineHandle interstitialLoop;
    std::vector<MissionData> missions;
    engine::Ref<engine::Image> flashImage;
    float flashSpeed = 5;  // opacity per second of game time
    engine::Ref<engine::GameObject> carEnterExitBtn;
    engine::Ref<engine::GameObject> rccCanvas;
    engine::Ref<engine::Camera> rccCamera;
    engine::Ref<packages::vehicle::CarCamera> rccCameraScript;
    std::vector<engine::Ref<engine::GameObject>> carPrefabs;  // in the menu's car order
    engine::Ref<engine::Transform> carSpawnPoint;
    engine::Ref<engine::GameObject> playerCar;
    engine::Ref<engine::GameObject> tpsPlayer;
    engine::Ref<engine::GameObject> tpsCanvas;
    engine::Ref<engine::Camera> tpsCamera;
    bool isCarOn = false;
    engine::Ref<engine::GameObject> trafficContainer;
    std::vector<std::int32_t> missionQueue;  // indices into missions, front first
    bool isAdShowing = false;
    bool isRestarting = false;

    static void Reflect(engine::Reflector<GameManager>& r);

    // The running manager's player car; null without a manager or a car.
    static engine::Transform* PlayerCarTransform();

    void Awake() override;
    void Start() override;

    // Start-up.
    void SpawnSelectedCar();
    void StartMissionFromMenu();

    // On foot and in car.
    void ActivateTPSMode();
    void ActivateCarMode();
    void SwitchController();
    void AllTrafficCars();

    // Level end, pause and exit.
    void OpenMissionPanel(MissionType type);
    void StartMission();
    void NextMission();
    void LevelCompleted();
    void LevelFailed();
    void Pause(bool isPaused);
    void RestartGame();
    void ExitRace();
    void GoToHome();
    // A checkpoint's screen flash, run by its caller as one of the caller's routines.
    engine::Routine Flash();
    void PlayButtonClick();

    // Ad and reward hooks.
    void ShowInterstitialCall();
    engine::Routine ShowInterstitialWithDelay();
    void ShowInterstitialNoLoading();
    engine::Routine ResetAdFlag();
    void StartInterstitialLoop();
    engine::Routine InterstitialTimer();
    void OnClickRewardedVideo(std::int32_t reward);
    void RewardGranted(std::int32_t amount);

    // Automatic offers.
    void GenerateMissionQueue();
    void SaveMissionQueue();
    void LoadMissionQueue();
    engine::Routine AutoMissionRoutine();
    void ShowAutoMissionPanel();
    engine::Routine AutoMissionCountdown();
    void StartAutoMission();
    void RejectAutoMission();

private:
    // Writes a mission's title, icon and reward into one panel's fields, each where present.
    static void ShowMissionRecord(const MissionData& record, const engine::Ref<engine::Text>& title,
                                  const engine::Ref<engine::Image>& icon,
                                  const engine::Ref<engine::Text>& reward);
    void EndLevel(const engine::Ref<engine::GameObject>& panel, const char* logLine);
    void ReloadCity();
    void ShowInterstitialIfAds();
    void HideAdaptiveBannerIfAds();
    // The pause panel is open and an ad manager exists: show the medium banner.
    void ShowMediumBannerOverPause();

    std::string queueText_;  // reused for the saved form of the queue
};

}  // namespace game
