#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/SoundManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionManager.h"
#include "game/progress/SavedKeys.h"

namespace game {

namespace {
constexpr int kMainMenuScene = 1;
constexpr float kPlayScale = 1;
constexpr float kPausedScale = 0;
constexpr float kLevelEndScale = 0.1f;  // slow motion behind the end panels
}  // namespace

void GameManager::OpenMissionPanel(MissionType type) {
    selectedMission = type;
    const MissionData* record = nullptr;
    for (const MissionData& m : missions) {
        if (m.missionType == type) {
            record = &m;
            break;
        }
    }
    if (!record) return;
    // The pending offer stays pending; only its panel goes.
    if (autoMissionPanel && autoMissionPanel->activeSelf()) autoMissionPanel->SetActive(false);
    if (missionPanel) missionPanel->SetActive(true);
    ShowMissionRecord(*record, missionTitle, missionIcon, missionReward);
}

void GameManager::ShowMissionRecord(const MissionData& record, const engine::Ref<engine::Text>& title,
                                    const engine::Ref<engine::Image>& icon,
                                    const engine::Ref<engine::Text>& reward) {
    if (title) title->text = record.missionTitle;
    if (icon) icon->sprite = record.missionIcon;
    if (reward) {
        reward->text.clear();
        engine::Format::AppendInt(reward->text, record.missionReward);
    }
}

void GameManager::StartMission() {
    isMissionRunning = true;
    engine::Time::SetTimeScale(kPlayScale);
    if (levelCompletePanel) levelCompletePanel->SetActive(false);
    if (missionPanel) missionPanel->SetActive(false);
    if (!isCarOn) ActivateCarMode();
    if (MissionManager::Instance) MissionManager::Instance->StartMission(selectedMission);
    HideAdaptiveBannerIfAds();
    ShowInterstitialCall();
}

void GameManager::NextMission() {
    StartMission();
    PlayButtonClick();
}

void GameManager::LevelCompleted() {
    EndLevel(levelCompletePanel, "Level Completed");
}

void GameManager::LevelFailed() {
    EndLevel(levelFailedPanel, "Level Failed");
}

void GameManager::EndLevel(const engine::Ref<engine::GameObject>& panel, const char* logLine) {
    isMissionRunning = false;
    engine::Time::SetTimeScale(kLevelEndScale);
    if (panel) panel->SetActive(true);
    ShowInterstitialCall();
    engine::Log::Info(logLine);
}

void GameManager::Pause(bool isPaused) {
    engine::Time::SetTimeScale(isPaused ? kPausedScale : kPlayScale);
    if (pausePanel) pausePanel->SetActive(isPaused);
    if (loadingPanel) loadingPanel->SetActive(isPaused);
    if (isPaused)
        ShowInterstitialCall();
    else
        HideAdaptiveBannerIfAds();
    PlayButtonClick();
}

void GameManager::RestartGame() {
    if (isRestarting) return;
    ReloadCity();
}

void GameManager::ExitRace() {
    if (isRestarting) return;
    engine::SettingsStore& store = engine::Platform::Current().settings;
    SavedKeys::SelectedMission.Write(store, 0);
    store.Save();
    ReloadCity();
}

void GameManager::ReloadCity() {
    isMissionRunning = false;
    isRestarting = true;
    engine::Time::SetTimeScale(kPlayScale);
    Pause(false);
    HideAdaptiveBannerIfAds();
    engine::SceneManager& scenes = engine::Scenes();
    scenes.LoadScene(scenes.activeBuildIndex());
}

void GameManager::GoToHome() {
    engine::Time::SetTimeScale(kPlayScale);
    Pause(false);
    engine::Scenes().LoadScene(kMainMenuScene);
    PlayButtonClick();
}

void GameManager::PlayButtonClick() {
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

engine::Routine GameManager::Flash() {
    // Runs as another component's routine, so it holds the image and this manager by reference;
    // the speed is read at every step, the last one read once the manager is gone.
    const engine::Ref<engine::Image> image = flashImage;
    const engine::Ref<GameManager> self = this;
    if (!image) co_return;
    float speed = flashSpeed;
    const auto step = [&] {
        if (self) speed = self->flashSpeed;
        return speed * engine::Time::deltaTime();
    };
    // Not clamped: each phase may overshoot, and the next starts from the overshot value. Each
    // flash follows its own opacity (the image's while it runs alone), so that flashes running
    // at once on one image all come to an end instead of holding each other in a phase.
    engine::Color working = image->color;
    while (image && working.a < 1) {
        working.a += step();
        image->color = working;
        co_await engine::NextFrame();
    }
    while (image && working.a > 0) {
        working.a -= step();
        image->color = working;
        co_await engine::NextFrame();
    }
}

}  // namespace game
