#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace game {

// Switches a police car's siren lights on a whole number of seconds of game time after the
// component is enabled. Nothing switches them off again.
class PoliceCarSirenOn : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "PoliceCarSirenOn";

    std::int32_t delay = 0;  // whole seconds
    engine::Ref<engine::GameObject> sirenLights;

    static void Reflect(engine::Reflector<PoliceCarSirenOn>& r);

    void OnEnable() override;
    void SirenOn();
};

}  // namespace game
