#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Reflection.h"

namespace game {

// The kinds of breakable prop; each has at most one loose physics copy in the scene.
enum class BreakableType : std::int32_t { Pole = 0, Dustbin = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::BreakableType> {
    static constexpr std::array<std::string_view, 2> names{"Pole", "Dustbin"};
};
