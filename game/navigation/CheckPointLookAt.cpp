/*
 * Finds the tagged player afresh on every update, so the facing follows the tag when it moves to
 * another object.
 */
#include "game/navigation/CheckPointLookAt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/PlayerTag.h"
#include "game/navigation/FaceFlat.h"

namespace game {

void CheckPointLookAt::Update() {
    if (const engine::GameObject* player = engine::GameObject::FindWithTag(kPlayerTag))
        FaceFlat(transform(), player->transform().position());
}

}  // namespace game
