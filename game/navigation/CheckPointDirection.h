#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

// Turns its object about the vertical axis so that it always faces the player's car, once the
// game manager has one.
class CheckPointDirection : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CheckPointDirection";

    engine::Ref<engine::Transform> playerTransform;

    static void Reflect(engine::Reflector<CheckPointDirection>& r);

    void Start() override;
    void LateUpdate() override;

private:
    void TakePlayerCar();
};

}  // namespace game
