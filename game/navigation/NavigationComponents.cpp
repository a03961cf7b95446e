#include "game/navigation/NavigationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/navigation/ArrowMovement.h"
#include "game/navigation/CheckPointLookAt.h"

namespace game {

void RegisterNavigationComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<ArrowMovement>();
    registry.RegisterComponent<CheckPointLookAt>();
}

}  // namespace game
