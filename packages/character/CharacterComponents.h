#pragma once

namespace engine {
class ComponentRegistry;
}

namespace packages::character {

// Makes this package's components known to content files by their type names.
void RegisterCharacterComponents(engine::ComponentRegistry& registry);

}  // namespace packages::character
