#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace game {

// Shows an object 5 seconds of game time after its own object is shown; hiding it first
// cancels that.
class RacingAdEnable : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RacingAdEnable";
    static constexpr double kDelay = 5;  // seconds of game time

    engine::Ref<engine::GameObject> adprefeb;  // the object shown

    static void Reflect(engine::Reflector<RacingAdEnable>& r);

    void OnEnable() override;

private:
    engine::Routine ShowLater();

    engine::RoutineHandle showing_;
};

}  // namespace game
