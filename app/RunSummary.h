#pragma once

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/gameplay/PlayView.h"
#include "game/progress/MissionType.h"

namespace citydrive_app {

// Ads seen, per format, in the order the summary names them.
struct AdsShown {
    int interstitial = 0;
    int rewarded = 0;
    int banner = 0;
    int appOpen = 0;
};

struct RunFigures {
    nlohmann::json startStore = nlohmann::json::object();        // as saved before the run
    nlohmann::json endStore = nlohmann::json::object();          // as saved after it
    std::array<int, game::MissionTypeCount> completedThisRun{};  // levels, a race as one
    std::array<int, game::MissionTypeCount> missionsThisRun{};   // missions started
    AdsShown ads;
    game::CoinsEarned coins;  // this run, by source
    double gameTime = 0;      // seconds, scaled
    double realTime = 0;      // real seconds: simulated headless, the wall clock's in a window
    bool wallClock = false;   // the frames ran on the wall clock (a window)
    double wallTime = 0;      // seconds this process took
};

// The saved store file as JSON ({"int": {...}, "float": {...}, "string": {...}}), read through the
// store's own checks (a regular file, its size and nesting limits, its value types); an empty
// object when there is none or it cannot be read as a store.
nlohmann::json ReadSavedStore(const std::filesystem::path& file);

// The lines printed at the end of a run.
std::string FormatSummary(const RunFigures& figures);

}  // namespace citydrive_app
