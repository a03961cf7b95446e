#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace game {

// Switches another object on or off as its own panel is shown or hidden.
class PanelEnableDisableHandler : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "PanelEnableDisableHandler";

    engine::Ref<engine::GameObject> targetObject;
    bool enableObjectWhenPanelEnable = true;    // the target's state while the panel is shown
    bool enableObjectWhenPanelDisable = false;  // the target's state once the panel is hidden

    static void Reflect(engine::Reflector<PanelEnableDisableHandler>& r);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
