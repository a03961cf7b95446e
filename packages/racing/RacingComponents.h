#pragma once

namespace engine {
class ComponentRegistry;
}

namespace packages::racing {

// Makes this package's components known to content files by their type names.
void RegisterRacingComponents(engine::ComponentRegistry& registry);

}  // namespace packages::racing
