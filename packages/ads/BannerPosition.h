#pragma once

#include <array>
#include <string_view>

#include "engine/core/Reflection.h"

namespace packages::ads {

// Where a banner sits on the screen; the values are the game's own (0 to 5 in this order).
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

}  // namespace packages::ads

template <>
struct engine::EnumNames<packages::ads::BannerPosition> {
    static constexpr std::array<std::string_view, 6> names = {"Top",      "Bottom",     "TopLeft",
                                                              "TopRight", "BottomLeft", "BottomRight"};
};
