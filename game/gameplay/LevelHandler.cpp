/*
 * Steps through a level's checkpoints in list order, showing one at a time with the mission
 * runner's shared marker placed on it. Enabling hides the whole list and shows entry 0; each
 * accepted pass hides the current entry, advances the index and shows the next. Without a runner
 * the checkpoints still advance, but no marker appears.
 */
#include "game/gameplay/LevelHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "game/gameplay/MissionManager.h"

namespace game {

namespace {
engine::GameObject* Marker() {
    MissionManager* runner = MissionManager::Instance.get();
    return runner ? runner->checkpointPrefeb.get() : nullptr;
}
}  // namespace

void LevelHandler::Reflect(engine::Reflector<LevelHandler>& r) {
    r.Field("startingPosition", &LevelHandler::startingPosition)
        .Field("levelCompleteParticles", &LevelHandler::levelCompleteParticles)
        .Field("checkPoints", &LevelHandler::checkPoints)
        .Field("currentCheckpoint", &LevelHandler::currentCheckpoint);
}

void LevelHandler::Awake() {
    instance = this;
}

void LevelHandler::OnEnable() {
    instance = this;
    for (const auto& checkpoint : checkPoints)
        if (checkpoint) checkpoint->SetActive(false);
    // An empty list leaves the index and the marker as they are.
    if (checkPoints.empty()) return;
    currentCheckpoint = 0;
    ShowCheckpoint(0);
}

void LevelHandler::CheckPointReached(engine::GameObject& checkpoint) {
    const auto count = static_cast<std::int32_t>(checkPoints.size());
    // With three checkpoints the index goes 0, 1, 2 and then rests at 3, where this test ignores
    // further calls.
    if (currentCheckpoint < 0 || currentCheckpoint >= count) return;
    if (checkPoints[static_cast<std::size_t>(currentCheckpoint)].get() != &checkpoint) return;
    checkpoint.SetActive(false);
    ++currentCheckpoint;
    if (currentCheckpoint == count) {
        if (engine::GameObject* marker = Marker()) marker->SetActive(false);
        engine::Log::Info("Last CheckPoint");
        return;
    }
    ShowCheckpoint(static_cast<std::size_t>(currentCheckpoint));
}

void LevelHandler::ShowCheckpoint(std::size_t index) {
    engine::GameObject* checkpoint = checkPoints[index].get();
    if (checkpoint) checkpoint->SetActive(true);
    engine::GameObject* marker = Marker();
    if (!marker) return;
    marker->SetActive(true);
    // An empty entry has no place to offer, so the marker is shown where it last stood.
    if (!checkpoint) return;
    // Facing the opposite way from the volume: a half turn about the checkpoint's own vertical.
    const engine::Transform& at = checkpoint->transform();
    marker->transform().SetPositionAndRotation(at.position(),
                                               at.rotation() * engine::Quaternion::Euler(0, 180, 0));
}

}  // namespace game
