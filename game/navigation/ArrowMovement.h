#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace game {

// Scrolls an arrow texture sideways with game time, so that arrows seem to run along a strip.
// Every renderer sharing the material scrolls with it; the scroll stands still while paused.
class ArrowMovement : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "ArrowMovement";

    engine::Ref<engine::Material> material;
    float scrollSpeed = 0.5f;  // texture widths per second

    static void Reflect(engine::Reflector<ArrowMovement>& r);

    void Start() override;
    void Update() override;
};

}  // namespace game
