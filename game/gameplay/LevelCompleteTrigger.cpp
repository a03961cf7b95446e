/*
 * Turns a player's entry into a trigger volume into a completion call on the current mission
 * runner, if one exists.
 */
#include "game/gameplay/LevelCompleteTrigger.h"

#include "engine/physics/Collider.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/PlayerTag.h"

namespace game {

void LevelCompleteTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    if (MissionManager* runner = MissionManager::Instance.get()) runner->CompleteLevel();
}

}  // namespace game
