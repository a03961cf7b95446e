#pragma once

namespace engine {
class ComponentRegistry;
}

namespace packages::traffic {

// Makes this package's components known to content files by their type names.
void RegisterTrafficComponents(engine::ComponentRegistry& registry);

}  // namespace packages::traffic
