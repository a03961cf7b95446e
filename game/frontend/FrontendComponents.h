#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the front end's components known to content files by their type names.
void RegisterFrontendComponents(engine::ComponentRegistry& registry);

}  // namespace game
