#include "app/PlayWatcher.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionManager.h"
#include "packages/racing/RaceManager.h"

namespace citydrive_app {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}

// The race results panel of the city's race setup, if the city has one.
const engine::GameObject* RaceResults(const game::MissionManager& runner) {
    for (const game::Mission& mission : runner.allMissions) {
        if (mission.missionType != game::MissionType::Racing || mission.levels.empty()) continue;
        const engine::GameObject* setup = mission.levels[0].levelPrefab.get();
        const auto* race = setup ? setup->GetComponent<packages::racing::RaceManager>() : nullptr;
        return race ? race->resultsPanel.get() : nullptr;
    }
    return nullptr;
}

}  // namespace

void PlayWatcher::Observe() {
    const game::GameManager* game = game::GameManager::Instance.get();
    const game::MissionManager* runner = game::MissionManager::Instance.get();
    if (!game || !runner) {
        running_ = completeShown_ = resultsShown_ = false;
        playing_.reset();
        return;
    }
    const game::Mission* active = runner->activeMission();
    const bool running = game->isMissionRunning && active;
    if (running && (!running_ || playing_ != active->missionType)) {
        playing_ = active->missionType;
        ++missions_[Index(*playing_)];
    }
    running_ = running;

    const bool complete = Shown(game->levelCompletePanel);
    if (complete && !completeShown_ && active) ++levels_[Index(active->missionType)];
    completeShown_ = complete;

    const engine::GameObject* results = RaceResults(*runner);
    const bool raceDone = results && results->activeInHierarchy();
    if (raceDone && !resultsShown_) ++levels_[Index(game::MissionType::Racing)];
    resultsShown_ = raceDone;
}

int PlayWatcher::totalLevels() const {
    int sum = 0;
    for (int n : levels_) sum += n;
    return sum;
}

bool PlayWatcher::allKindsDone() const {
    for (int n : levels_)
        if (n == 0) return false;
    return true;
}

}  // namespace citydrive_app
