/*
 * Runs the menu by switching panels on and off, then working out from the active panels whether
 * the cars show. No current panel is stored: the active flags are the state, so a transition
 * depends on which panels can be open before it. SelectMission and LoadLevel are linked only
 * through the settings store, since the load routine is given no mission number. Ads and sound go
 * through shared instances that may be absent, and those calls then do nothing.
 */
#include "game/frontend/MainMenuManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SetActive.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/effects/LoadingProgress.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreAddress.h"
#include "game/progress/CoinLedger.h"
#include "game/progress/SavedKeys.h"

namespace game {

using engine::SetActive;

void MainMenuManager::Reflect(engine::Reflector<MainMenuManager>& r) {
    r.Field("mainPanel", &MainMenuManager::mainPanel)
        .Field("modePanel", &MainMenuManager::modePanel)
        .Field("levelsPanel", &MainMenuManager::levelsPanel)
        .Field("carSelectionPanel", &MainMenuManager::carSelectionPanel)
        .Field("exitPanel", &MainMenuManager::exitPanel)
        .Field("loadingPanel", &MainMenuManager::loadingPanel)
        .Field("progressCircle", &MainMenuManager::progressCircle)
        .Field("progressText", &MainMenuManager::progressText)
        .Field("cars", &MainMenuManager::cars)
        .Operation("ShowMainPanel", &MainMenuManager::ShowMainPanel)
        .Operation("UpdateCarsVisibility", &MainMenuManager::UpdateCarsVisibility)
        .Operation("GotoModePanel", &MainMenuManager::GotoModePanel)
        .Operation("GotoLevelsPanel", &MainMenuManager::GotoLevelsPanel)
        .Operation("GotoCarSelection", &MainMenuManager::GotoCarSelection)
        .Operation("BackToMain", &MainMenuManager::BackToMain)
        .Operation("GotoExitPanel", &MainMenuManager::GotoExitPanel)
        .Operation("ExitNo", &MainMenuManager::ExitNo)
        .Operation("ExitYes", &MainMenuManager::ExitYes)
        .Operation("RateGame", &MainMenuManager::RateGame)
        .Operation("SelectMission", &MainMenuManager::SelectMission)
        .Operation("LoadLevel", &MainMenuManager::LoadLevel)
        .Operation("OnClickRewardedVideo", &MainMenuManager::OnClickRewardedVideo)
        .Operation("RewardGranted", &MainMenuManager::RewardGranted)
        .Operation("PlayButtonClick", &MainMenuManager::PlayButtonClick)
        .Operation("InterstitialCall", &MainMenuManager::InterstitialCall);
}

void MainMenuManager::Start() {
    ShowMainPanel();
}

// Plays no click, so Start can use it silently when the scene opens; BackToMain and ExitNo add the
// click for a press.
void MainMenuManager::ShowMainPanel() {
    SetActive(mainPanel, true);
    SetActive(modePanel, false);
    SetActive(levelsPanel, false);
    SetActive(carSelectionPanel, false);
    SetActive(exitPanel, false);
    SetActive(loadingPanel, false);
    // Has to follow the panel switches, because it reads their active flags; run earlier, it would
    // place the cars by the panel being left.
    UpdateCarsVisibility();
}

// Reads each panel's own flag and keeps no state, so it can be called at any time. With the mode,
// levels or exit panel alone active, both tests fail and the cars are hidden.
void MainMenuManager::UpdateCarsVisibility() {
    SetActive(cars, engine::IsActiveSelf(mainPanel) || engine::IsActiveSelf(carSelectionPanel));
}

void MainMenuManager::GotoModePanel() {
    SetActive(mainPanel, false);
    SetActive(modePanel, true);
    SetActive(levelsPanel, false);
    SetActive(carSelectionPanel, false);
    SetActive(exitPanel, false);
    UpdateCarsVisibility();
    PlayButtonClick();
}

// Switches off only the mode panel, so it expects to be reached from there. If the main panel were
// still active, it would stay on screen and keep the cars visible too.
void MainMenuManager::GotoLevelsPanel() {
    SetActive(modePanel, false);
    SetActive(levelsPanel, true);
    UpdateCarsVisibility();
    PlayButtonClick();
}

void MainMenuManager::GotoCarSelection() {
    SetActive(mainPanel, false);
    SetActive(carSelectionPanel, true);
    SetActive(modePanel, false);
    SetActive(levelsPanel, false);
    SetActive(exitPanel, false);
    UpdateCarsVisibility();
    PlayButtonClick();
    InterstitialCall();
}

void MainMenuManager::BackToMain() {
    ShowMainPanel();
    PlayButtonClick();
}

void MainMenuManager::GotoExitPanel() {
    // The mode, levels and car selection panels are left as they are, so this transition counts on
    // coming from the main panel.
    SetActive(exitPanel, true);
    SetActive(mainPanel, false);
    UpdateCarsVisibility();
    InterstitialCall();
    PlayButtonClick();
}

void MainMenuManager::ExitNo() {
    SetActive(exitPanel, false);
    ShowMainPanel();
    PlayButtonClick();
}

void MainMenuManager::ExitYes() {
    engine::Platform::Current().application.Quit();
    engine::Log::Info("Game Closed");
}

void MainMenuManager::RateGame() {
    engine::Platform::Current().application.OpenURL(
        StoreDetailsAddress(StoreHost(), engine::Application::identifier()));
    PlayButtonClick();
}

// Saved at once rather than left for a later flush, so the choice is in the store before the city
// starts. It has to run before the city reads the value, and LoadLevel does not check that a
// mission was picked.
void MainMenuManager::SelectMission(int missionIndex) {
    engine::SettingsStore& store = engine::Platform::Current().settings;
    SavedKeys::SelectedMission.Write(store, missionIndex);
    store.Save();
}

void MainMenuManager::LoadLevel() {
    StartCoroutine(Loading());
    // Hidden directly instead of through UpdateCarsVisibility: the panel that was open stays
    // active under the loading display, so a main or car selection panel would bring the cars
    // back.
    SetActive(cars, false);
    InterstitialCall();
    PlayButtonClick();
}

void MainMenuManager::OnClickRewardedVideo(int reward) {
    // Without an ad manager the press ends here and no coins are paid.
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads) return;
    // The reward may be earned after the menu is gone (the city loaded while the video showed);
    // the coins are still the player's, so the callback needs nothing of the menu.
    ads->ShowRewardedVideo(
        [reward] { CoinLedger::Add(engine::Platform::Current().settings, reward, CoinSource::Videos); });
}

// Pays at once with no video involved, and books the coins under a different source than
// OnClickRewardedVideo does.
void MainMenuManager::RewardGranted(int amount) {
    CoinLedger::Add(engine::Platform::Current().settings, amount, CoinSource::Other);
}

void MainMenuManager::PlayButtonClick() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayButton();
}

void MainMenuManager::InterstitialCall() {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) ads->ShowInterstitial();
}

engine::Routine MainMenuManager::Loading() {
    SetActive(loadingPanel, true);
    const float delayTime = LoadingDelay;
    float timer = 0;
    const std::shared_ptr<engine::AsyncOperation> load = engine::Scenes().LoadSceneAsync(CityBuildIndex);
    // Set straight after the load is requested; otherwise a quick load could replace the menu
    // while the display is still counting.
    load->allowSceneActivation = false;
    // Driven by game time alone: the display takes ten seconds whatever the load's own progress,
    // and the city comes in once both the time is up and the load is done.
    while (timer < delayTime) {
        // Time is added before drawing, so the last pass reaches the full circle. After 2.5 s the
        // fraction is 0.25; a frame that takes the timer to 10.02 would give 1.002, which the
        // clamp cuts to 1. The wait at the end of the pass leaves that full display up for a frame
        // before the city is let in.
        timer += engine::Time::deltaTime();
        const float progress = std::clamp(timer / delayTime, 0.0f, 1.0f);
        ShowLoadingProgress(progressCircle.get(), progressText.get(), progress);
        co_await engine::NextFrame();
    }
    load->allowSceneActivation = true;
}

}  // namespace game
