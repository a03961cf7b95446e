#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"

namespace game {

// Gives a toggle a selected and a normal look: the colour of its labels and which of two
// pictures is shown follow the toggle's state.
class ColorChangeButton : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "ColorChangeButton";

    engine::Ref<engine::Toggle> isToggle;         // the toggle on this object, taken at start
    engine::Color selectedColor;                  // labels while on
    engine::Color normalColor;                    // labels while off
    engine::Ref<engine::GameObject> selectImage;  // shown while on
    engine::Ref<engine::GameObject> normalImage;  // shown while off

    static void Reflect(engine::Reflector<ColorChangeButton>& r);

    void Start() override;

    // Applies the look of the toggle's current state.
    void ColorChange();
};

}  // namespace game
