#pragma once

namespace engine {
class ComponentRegistry;
}

namespace packages::uianim {

// Makes this package's components known to content files by their type names.
void RegisterUiAnimComponents(engine::ComponentRegistry& registry);

}  // namespace packages::uianim
