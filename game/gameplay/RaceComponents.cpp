/*
 * Registers the five race mode components in one call; a type left out here would not be known to
 * content files through it. Each of the five declares a TypeName constant in its header.
 */
#include "game/gameplay/RaceComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/gameplay/RaceManagerLink.h"
#include "game/gameplay/RaceOpponentsManager.h"
#include "game/gameplay/RacingCarManager.h"
#include "game/gameplay/RacingModeCheckPoint.h"
#include "game/gameplay/RacingModeHandler.h"

namespace game {

void RegisterRaceComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<RacingModeHandler>();
    registry.RegisterComponent<RacingCarManager>();
    registry.RegisterComponent<RacingModeCheckPoint>();
    registry.RegisterComponent<RaceOpponentsManager>();
    registry.RegisterComponent<RaceManagerLink>();
}

}  // namespace game
