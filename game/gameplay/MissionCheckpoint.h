#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/progress/MissionType.h"

namespace game {

// A mission start point in the city: arriving opens the mission panel for its kind, leaving
// closes it with the panel's closing animation.
class MissionCheckpoint : public engine::Behaviour {
public:
    MissionType missionType = MissionType::Parkour;

    static void Reflect(engine::Reflector<MissionCheckpoint>& r);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
