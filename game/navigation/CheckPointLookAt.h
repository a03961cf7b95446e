#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// Turns its object about the vertical axis to face whatever bears the "Player" tag: the car or
// the on-foot character. With no player in the scene it stays as it is.
class CheckPointLookAt : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CheckPointLookAt";

    static void Reflect(engine::Reflector<CheckPointLookAt>&) {}

    void Update() override;
};

}  // namespace game
