/*
 * Offers missions to an idle player from a shuffled queue that is kept in the settings between
 * runs. AutoMissionRoutine wakes at intervals and calls ShowAutoMissionPanel, which takes the
 * front entry, shows it and starts a countdown. Either the player or the countdown then reaches
 * StartAutoMission. The flag isAutoMissionShowing marks an offer as pending and decides which of
 * those calls takes effect.
 */
#include "engine/core/SetActive.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/MissionQueueText.h"
#include "game/progress/SavedKeys.h"

namespace game {

void GameManager::LoadMissionQueue() {
    missionQueue.clear();
    const engine::SettingsStore& store = engine::Platform::Current().settings;
    if (SavedKeys::MissionQueue.Exists(store))
        missionQueue = ReadMissionQueue(store.FindString(SavedKeys::MissionQueue.name).value_or(""));
    // Covers a first run, a saved text that yields no entries, and a queue saved after its last
    // entry was used.
    if (missionQueue.empty()) GenerateMissionQueue();
}

void GameManager::GenerateMissionQueue() {
    missionQueue = ShuffledMissionQueue(missions.size(), engine::Platform::Current().random);
    SaveMissionQueue();
}

void GameManager::SaveMissionQueue() {
    WriteMissionQueue(missionQueue, queueText_);
    SavedKeys::MissionQueue.Write(engine::Platform::Current().settings, queueText_);
}

// The wait is in game time: it stands still during a pause, and at the level-end scale of 0.1 an
// interval of 80 takes 800 real seconds. An attempt that is held back waits a whole interval
// again.
engine::Routine GameManager::AutoMissionRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(autoMissionInterval);
        if (!isMissionRunning && !isAutoMissionShowing) ShowAutoMissionPanel();
    }
}

void GameManager::ShowAutoMissionPanel() {
    // The failure panel does not hold an offer back.
    using engine::IsActiveInHierarchy;
    // Returns before the queue is touched, so a blocked offer uses up no entry.
    if (IsActiveInHierarchy(autoMissionPanel) || IsActiveInHierarchy(missionPanel) ||
        IsActiveInHierarchy(levelCompletePanel) || IsActiveInHierarchy(pausePanel) ||
        IsActiveInHierarchy(loadingPanel))
        return;
    // Past this point the catalogue has at least one mission for a regenerated queue to refer to.
    if (missions.empty()) return;
    // Also keeps InterstitialTimer from showing its periodic ad over the offer.
    isAutoMissionShowing = true;
    if (missionQueue.empty()) GenerateMissionQueue();
    // An entry left from a longer catalogue is dropped and the next one taken.
    const auto valid = [this](std::int32_t entry) {
        // With four missions and a queue of 6, 2, 1, the 6 is dropped, 2 is offered and 1 is saved
        // for later.
        return entry >= 0 && static_cast<std::size_t>(entry) < missions.size();
    };
    while (!missionQueue.empty() && !valid(missionQueue.front())) missionQueue.erase(missionQueue.begin());
    if (missionQueue.empty()) GenerateMissionQueue();
    currentMissionIndex = missionQueue.front();
    missionQueue.erase(missionQueue.begin());
    // Saved as soon as the entry is taken, so a declined offer does not return at the head of the
    // queue after a reload.
    SaveMissionQueue();

    const MissionData& record = missions[static_cast<std::size_t>(currentMissionIndex)];
    if (autoMissionPanel) autoMissionPanel->SetActive(true);
    ShowMissionRecord(record, autoMissionTitle, autoMissionIcon, autoMissionReward);
    // StartAutoMission takes the mission type from here, not from currentMissionIndex.
    selectedMission = record.missionType;
    StartCoroutine(AutoMissionCountdown());
}

engine::Routine GameManager::AutoMissionCountdown() {
    // Not stopped by a decline: it always runs out, and the start then finds no offer pending.
    float remaining = autoMissionTimer;
    // Pausing makes deltaTime zero and so holds the countdown. A timer of zero or less starts the
    // mission at once.
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    StartAutoMission();
}

void GameManager::StartAutoMission() {
    // If the player accepts after 4 of 10 seconds, the countdown still ends later, finds the flag
    // cleared and returns here.
    if (!isAutoMissionShowing || isMissionRunning) return;
    isAutoMissionShowing = false;
    if (autoMissionPanel) autoMissionPanel->SetActive(false);
    isMissionRunning = true;
    if (!isCarOn) ActivateCarMode();
    if (MissionManager::Instance) MissionManager::Instance->StartMission(selectedMission);
    ShowInterstitialCall();
}

// The declined entry has already left the queue, so nothing needs to be put back or saved.
void GameManager::RejectAutoMission() {
    isAutoMissionShowing = false;
    if (autoMissionPanel) autoMissionPanel->SetActive(false);
}

}  // namespace game
