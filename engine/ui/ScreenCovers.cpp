/*
 * Names what covers a point: covers of the whole screen are asked first, then the areas in the
 * order they were added, and the first match wins.
 */
#include "engine/ui/ScreenCovers.h"

#include "engine/core/Engine.h"

namespace engine {

ScreenCovers& ScreenCovers::Current() {
    return Engine::Current().GetOrCreateSystem<ScreenCovers>();
}

std::string_view ScreenCovers::ShowingAt(Vector2 point, int screenWidth, int screenHeight) const {
    if (const std::string_view whole = Showing(); !whole.empty()) return whole;
    for (const auto& a : areas_)
        if (a.probe && a.probe(point, screenWidth, screenHeight)) return a.name;
    return {};
}

}  // namespace engine
