#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Reflection.h"

namespace game {

// The five kinds of mission. Both the values and the member names are saved: "SelectedMission"
// holds the value (0 there means no request, so `Parkour` cannot be requested through it) and
// each kind's next level is kept under "Mission_" + the member name.
enum class MissionType : std::int32_t {
    Parkour = 0,
    MegaRamp = 1,
    PoliceChase = 2,
    Racing = 3,
    CheckPointHunt = 4,
};

inline constexpr int MissionTypeCount = 5;

// The member name as declared ("CheckPointHunt"); empty for a value outside the enumeration.
std::string_view MissionTypeName(MissionType type);

}  // namespace game

template <>
struct engine::EnumNames<game::MissionType> {
    static constexpr std::array<std::string_view, game::MissionTypeCount> names{
        "Parkour", "MegaRamp", "PoliceChase", "Racing", "CheckPointHunt"};
};
