#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/vehicle/BreakableType.h"

namespace game {

// A static breakable prop: when the player's car (not the on-foot player) enters its trigger
// volume, the scene's BreakableManager breaks it.
class BreakableObject : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "BreakableObject";
    static constexpr std::string_view kPlayerTag = "Player";

    BreakableType objectType = BreakableType::Pole;

    static void Reflect(engine::Reflector<BreakableObject>& r);

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
