#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the race mode's components known to content files by their type names.
void RegisterRaceComponents(engine::ComponentRegistry& registry);

}  // namespace game
