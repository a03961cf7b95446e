/*
 * Checks the value's range before using it as an index, so the names must stay in enumerator
 * order.
 */
#include "game/progress/MissionType.h"

namespace game {

std::string_view MissionTypeName(MissionType type) {
    const auto& names = engine::EnumNames<MissionType>::names;
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= MissionTypeCount) return {};
    return names[static_cast<std::size_t>(index)];
}

}  // namespace game
