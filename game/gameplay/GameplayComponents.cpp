/*
 * Registers seven component types with the engine's registry in one call. Each type is passed as a
 * template argument, so its full header is included here, and a new gameplay component needs both
 * an include and a line in the list.
 */
#include "game/gameplay/GameplayComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelCompleteTrigger.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/PlayerCarManager.h"
#include "game/gameplay/RewardHandlerOnDistance.h"

namespace game {

void RegisterGameplayComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<GameManager>();
    registry.RegisterComponent<MissionManager>();
    registry.RegisterComponent<MissionCheckpoint>();
    registry.RegisterComponent<LevelHandler>();
    registry.RegisterComponent<LevelCompleteTrigger>();
    registry.RegisterComponent<PlayerCarManager>();
    registry.RegisterComponent<RewardHandlerOnDistance>();
}

}  // namespace game
