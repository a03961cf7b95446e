/*
 * Compares each frame's view with flags kept from the frame before, so a mission or panel that
 * stays up for many frames is counted once.
 */
#include "app/PlayWatcher.h"

#include "game/gameplay/PlayView.h"

namespace citydrive_app {

void PlayWatcher::Observe(const game::PlayView& view) {
    if (view.scene() != game::PlayScene::City) {
        // The counts survive leaving the city; only the memory of the last look is cleared.
        running_ = completeShown_ = resultsShown_ = false;
        playing_.reset();
        return;
    }
    const std::optional<game::MissionType> running = view.missionInPlay();
    // A switch straight from one kind to another counts too, even with no idle frame between them.
    if (running && (!running_ || playing_ != running)) {
        playing_ = running;
        ++missions_[Index(*playing_)];
    }
    running_ = running.has_value();

    const game::PlayPanel panel = view.panel();
    const bool complete = panel == game::PlayPanel::LevelComplete;
    if (complete && !completeShown_)
        if (const auto played = view.lastMission()) ++levels_[Index(*played)];
    completeShown_ = complete;

    const bool raceDone = panel == game::PlayPanel::RaceResults;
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
