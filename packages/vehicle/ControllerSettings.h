#pragma once

#include <array>
#include <string_view>

#include "engine/core/EngineSystem.h"
#include "engine/core/Reflection.h"

namespace packages::vehicle {

// How the player drives: keys, a game pad, or the on-screen touch controls.
enum class ControllerType { Keyboard, Gamepad, Mobile };

// The package's global settings for the running game.
class ControllerSettings final : public engine::EngineSystem {
public:
    ControllerType controllerType = ControllerType::Keyboard;

    static ControllerSettings& Current();
    static void SetControllerType(ControllerType type) { Current().controllerType = type; }
    static ControllerType GetControllerType() { return Current().controllerType; }
};

}  // namespace packages::vehicle

template <>
struct engine::EnumNames<packages::vehicle::ControllerType> {
    static constexpr std::array<std::string_view, 3> names{"Keyboard", "Gamepad", "Mobile"};
};
