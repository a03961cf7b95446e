#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace game {

// Registers itself and holds three effect objects of the race setup for whoever needs them.
class RaceOpponentsManager : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RaceOpponentsManager";

    // The first one to wake wins.
    static inline engine::Ref<RaceOpponentsManager> Instance;

    engine::Ref<engine::GameObject> _nosparticles;
    engine::Ref<engine::GameObject> blueEffect;
    engine::Ref<engine::GameObject> yellowEffect;

    static void Reflect(engine::Reflector<RaceOpponentsManager>& r);

    void Awake() override;
};

}  // namespace game
