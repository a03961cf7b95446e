#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace game {

// One level of a mission kind. For every kind but racing, a template copied into the city when
// the level starts; for racing, the race setup placed inactive in the city and activated in place.
struct MissionLevel {
    engine::Ref<engine::GameObject> levelPrefab;

    static void Reflect(engine::Reflector<MissionLevel>& r) {
        r.Field("levelPrefab", &MissionLevel::levelPrefab);
    }
};

}  // namespace game
