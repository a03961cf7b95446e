#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the loading screens and screen effects known to content files by their type names.
void RegisterEffectsComponents(engine::ComponentRegistry& registry);

}  // namespace game
