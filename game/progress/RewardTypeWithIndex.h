#pragma once

#include <cstdint>

#include "engine/core/Reflection.h"
#include "game/progress/RewardType.h"

namespace game {

// A reward kind with the saved index it belongs to, as content lists them.
struct RewardTypeWithIndex {
    RewardType rewardtype = RewardType::coins;
    std::int32_t playerprefIndex = 0;

    static void Reflect(engine::Reflector<RewardTypeWithIndex>& r) {
        r.Field("rewardtype", &RewardTypeWithIndex::rewardtype)
            .Field("playerprefIndex", &RewardTypeWithIndex::playerprefIndex);
    }
};

}  // namespace game
