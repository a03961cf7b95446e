/*
 * Hands four component types to the registry it is given, one call each. A new navigation
 * component needs its own include and its own call here to be registered with them.
 */
#include "game/navigation/NavigationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/navigation/ArrowMovement.h"
#include "game/navigation/CheckPointDirection.h"
#include "game/navigation/CheckPointLiner.h"
#include "game/navigation/CheckPointLookAt.h"

namespace game {

void RegisterNavigationComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<CheckPointLiner>();
    registry.RegisterComponent<CheckPointDirection>();
    registry.RegisterComponent<CheckPointLookAt>();
    registry.RegisterComponent<ArrowMovement>();
}

}  // namespace game
