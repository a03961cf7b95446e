#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// Shows or hides an object the scene may have left unset.
inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace game
