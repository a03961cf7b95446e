#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Text.h"

namespace packages::racing {
class RaceManager;
}

namespace game {

// The beacon over a race checkpoint: a vertical line whose height follows the distance to the
// player's racer, with that distance in metres on a label ("153M"). What it measures to is
// found once and kept for the beacon's life: the race's player racer first, else the city car.
class RacingModeCheckPoint : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RacingModeCheckPoint";

    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Transform> pos1;  // foot of the beacon
    engine::Ref<engine::Transform> pos2;  // top of the beacon; its local height is set here
    float min = 0;                        // metres; the height stays above this (exclusive)
    float max = 6;                        // metres; the height stays below this (exclusive)
    float height = 0;                     // metres; max once started
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Text> distanceDisplay;
    engine::Ref<packages::racing::RaceManager> raceManager;

    static void Reflect(engine::Reflector<RacingModeCheckPoint>& r);

    void Start() override;
    void Update() override;

private:
    void FindTarget();
};

}  // namespace game
