/*
 * Registers the panel animation component with the registry that the caller passes in.
 */
#include "packages/uianim/UiAnimComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "packages/uianim/PanelAnimation.h"

namespace packages::uianim {

void RegisterUiAnimComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<PanelAnimation>();
}

}  // namespace packages::uianim
