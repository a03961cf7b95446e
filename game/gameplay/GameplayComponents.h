#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the city's gameplay components known to content files by their type names.
void RegisterGameplayComponents(engine::ComponentRegistry& registry);

}  // namespace game
