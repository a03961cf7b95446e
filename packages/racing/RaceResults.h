#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace packages::racing {

class Racer;

// What a race has to say when the player's race ends.
struct RaceResults {
    engine::Ref<Racer> player;
    int playerPosition = 0;      // 1 for the winner
    float playerFinishTime = 0;  // seconds from the start signal
    int laps = 0;                // laps of the race
    // Every racer by place: finishers in finishing order, then the others by distance driven.
    std::vector<engine::Ref<Racer>> standings;
};

}  // namespace packages::racing
