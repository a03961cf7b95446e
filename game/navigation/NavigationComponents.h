#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the checkpoint guidance components known to content files by their type names.
void RegisterNavigationComponents(engine::ComponentRegistry& registry);

}  // namespace game
