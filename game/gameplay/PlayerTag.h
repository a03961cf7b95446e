#pragma once

#include <string_view>

namespace game {

// The tag the city gives the player's car and the on-foot character.
inline constexpr std::string_view kPlayerTag = "Player";

}  // namespace game
