#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The main menu: its panels and their transitions, the showroom cars behind the main and car
// selection panels, the chosen mission, coins for a rewarded video, the rate page, quitting, and
// the city's load behind a ten-second progress display. Every operation is bound to a button.
class MainMenuManager : public engine::Behaviour {
public:
    static constexpr int CityBuildIndex = 2;
    static constexpr float LoadingDelay = 10;  // seconds of game time the loading display takes

    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> modePanel;
    engine::Ref<engine::GameObject> levelsPanel;
    engine::Ref<engine::GameObject> carSelectionPanel;
    engine::Ref<engine::GameObject> exitPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Image> progressCircle;  // fill 0 to 1
    engine::Ref<engine::Text> progressText;     // percent
    engine::Ref<engine::GameObject> cars;       // the showroom models

    static void Reflect(engine::Reflector<MainMenuManager>& r);

    void Start() override;

    void ShowMainPanel();
    void UpdateCarsVisibility();
    void GotoModePanel();
    void GotoLevelsPanel();
    void GotoCarSelection();
    void BackToMain();
    void GotoExitPanel();
    void ExitNo();
    void ExitYes();
    void RateGame();
    // `missionIndex` is the `MissionType` value the city starts; 0 is free roam.
    void SelectMission(int missionIndex);
    void LoadLevel();
    void OnClickRewardedVideo(int reward);
    void RewardGranted(int amount);
    void PlayButtonClick();
    void InterstitialCall();

private:
    engine::Routine Loading();
};

}  // namespace game
