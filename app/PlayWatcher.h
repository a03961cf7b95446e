#pragma once

#include <array>
#include <optional>

#include "game/progress/MissionType.h"

namespace game {
class PlayView;
}

namespace citydrive_app {

// Follows the city through the view of play and counts, per kind, the missions started and the
// levels completed: a level when the completion panel comes up for the mission in play, a race
// when its results come up (a race shows no completion panel and never moves its saved level).
// The run's one watcher: the run's limits, the autopilot and the summary all read it.
class PlayWatcher {
public:
    // Looks at the view; call once per frame, after the view's update.
    void Observe(const game::PlayView& view);

    int levelsCompleted(game::MissionType type) const { return levels_[Index(type)]; }
    int missionsStarted(game::MissionType type) const { return missions_[Index(type)]; }
    int totalLevels() const;
    // Every kind has had a level (or a race) completed.
    bool allKindsDone() const;
    // The kind of the mission in play or last played in this city visit.
    std::optional<game::MissionType> playing() const { return playing_; }

private:
    static int Index(game::MissionType type) { return static_cast<int>(type); }

    std::array<int, game::MissionTypeCount> levels_{};
    std::array<int, game::MissionTypeCount> missions_{};
    std::optional<game::MissionType> playing_;
    bool running_ = false;        // a mission was running at the last look
    bool completeShown_ = false;  // the completion panel was up at the last look
    bool resultsShown_ = false;   // the race results were up at the last look
};

}  // namespace citydrive_app
