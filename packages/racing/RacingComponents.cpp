/*
 * Registers the race manager, racer and race AI types with the component registry it is given, so
 * call it before loading content that names them.
 */
#include "packages/racing/RacingComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "packages/racing/RaceAI.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"

namespace packages::racing {

void RegisterRacingComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<RaceManager>();
    registry.RegisterComponent<Racer>();
    registry.RegisterComponent<RaceAI>();
}

}  // namespace packages::racing
