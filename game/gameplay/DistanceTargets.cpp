/*
 * Scans every target without stopping early, so a later match overwrites an earlier one.
 */
#include "game/gameplay/DistanceTargets.h"

#include <cstddef>

namespace game {

DistanceProgress ReachedTargets(const std::vector<float>& targets, float live) {
    DistanceProgress progress;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (live < targets[i]) continue;
        progress.reachedIndex = static_cast<std::int32_t>(i);
        // Targets 1, 2, 5 with live 2.5 give index 1 and next target 5.
        progress.nextTarget = i + 1 < targets.size() ? targets[i + 1] : targets[i];
    }
    return progress;
}

}  // namespace game
