#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

struct DistanceProgress {
    std::optional<std::int32_t> reachedIndex;  // the highest target reached; none when none is
    float nextTarget = 0;  // kilometres: the first target not reached, or the last once all are
};

// Walks the targets in order; every target at or below `live` (kilometres) counts as reached.
DistanceProgress ReachedTargets(const std::vector<float>& targets, float live);

}  // namespace game
