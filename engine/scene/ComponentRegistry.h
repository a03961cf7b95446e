#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/EngineSystem.h"

namespace engine {

// Component types by the name that content files use. The engine's own types are registered when
// the registry is made; packages and the game register theirs through explicit functions called
// at start-up (a static initialiser in a static library could be dropped by the linker).
class ComponentRegistry final : public EngineSystem {
public:
    ComponentRegistry();

    template <class T>
    void RegisterComponent() {
        Register(ComponentType::Of<T>());
    }
    // Registering the same type twice is harmless; two types under one name is a broken build
    // and throws std::logic_error.
    void Register(const ComponentType& type);
    // nullptr for a name nobody registered.
    const ComponentType* FindType(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
};

// The current engine's registry.
ComponentRegistry& Components();

}  // namespace engine
