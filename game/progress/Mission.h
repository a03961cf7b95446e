#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/progress/MissionLevel.h"
#include "game/progress/MissionType.h"

namespace game {

// One kind's levels in playing order (index 0 first). The name is for the designers only.
struct Mission {
    MissionType missionType = MissionType::Parkour;
    std::string missionName;
    std::vector<MissionLevel> levels;

    static void Reflect(engine::Reflector<Mission>& r) {
        r.Field("missionType", &Mission::missionType)
            .Field("missionName", &Mission::missionName)
            .Field("levels", &Mission::levels);
    }
};

}  // namespace game
