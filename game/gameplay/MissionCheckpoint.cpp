/*
 * Links a trigger volume in the city to the mission panel held by the current GameManager. Entry
 * asks the manager to open the panel for this volume's kind, while exit works on the panel
 * directly through its animation component.
 */
#include "game/gameplay/MissionCheckpoint.h"

#include "engine/physics/Collider.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerTag.h"
#include "packages/uianim/PanelAnimation.h"

namespace game {

void MissionCheckpoint::Reflect(engine::Reflector<MissionCheckpoint>& r) {
    r.Field("missionType", &MissionCheckpoint::missionType);
}

void MissionCheckpoint::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    if (GameManager* game = GameManager::Instance.get()) game->OpenMissionPanel(missionType);
}

void MissionCheckpoint::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    GameManager* game = GameManager::Instance.get();
    if (!game || !game->missionPanel) return;
    auto* animation = game->missionPanel->GetComponentInChildren<packages::uianim::PanelAnimation>();
    if (!animation) return;
    // The panel goes only once its closing animation has finished.
    animation->Outro([panel = game->missionPanel] {
        // The callback holds its own reference and tests it when it runs, because the panel may be
        // gone before the animation ends.
        if (panel) panel->SetActive(false);
    });
}

}  // namespace game
