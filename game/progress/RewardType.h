#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Reflection.h"

namespace game {

// The kinds of reward a distance target or a ladder step can stand for.
enum class RewardType : std::int32_t {
    coins = 0,
    rim = 1,
    spoiler = 2,
    car = 3,
};

}  // namespace game

template <>
struct engine::EnumNames<game::RewardType> {
    static constexpr std::array<std::string_view, 4> names{"coins", "rim", "spoiler", "car"};
};
