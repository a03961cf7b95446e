#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "game/progress/MissionType.h"

namespace game {

// One offer the player can be shown: the kind it starts, and what the mission and offer panels
// show for it. The reward is a label only; nothing pays it.
struct MissionData {
    MissionType missionType = MissionType::Parkour;
    std::string missionTitle;
    engine::Ref<engine::Sprite> missionIcon;
    std::int32_t missionReward = 0;  // coins, shown in plain decimal digits

    static void Reflect(engine::Reflector<MissionData>& r) {
        r.Field("missionType", &MissionData::missionType)
            .Field("missionTitle", &MissionData::missionTitle)
            .Field("missionIcon", &MissionData::missionIcon)
            .Field("missionReward", &MissionData::missionReward);
    }
};

}  // namespace game
