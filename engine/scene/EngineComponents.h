#pragma once

namespace engine {

class ComponentRegistry;

// Registers every component type the engine itself defines.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
