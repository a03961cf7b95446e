/*
 * Maps component type names to ComponentType objects, which it points at but does not own, so a
 * registered type must outlive the registry. The constructor adds the engine's own types, and
 * ContentLoader looks up the names in content files here.
 */
#include "engine/scene/ComponentRegistry.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/scene/EngineComponents.h"

namespace engine {

ComponentRegistry::ComponentRegistry() {
    RegisterEngineComponents(*this);
}

void ComponentRegistry::Register(const ComponentType& type) {
    auto [it, added] = types_.emplace(type.name, &type);
    // emplace leaves an existing entry as it was, so comparing addresses tells a repeated
    // registration from two types under one name.
    if (!added && it->second != &type)
        throw std::logic_error("two component types are registered as " + type.name);
}

const ComponentType* ComponentRegistry::FindType(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

ComponentRegistry& Components() {
    return Engine::Current().GetOrCreateSystem<ComponentRegistry>();
}

}  // namespace engine
