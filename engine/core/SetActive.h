#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Null-safe forms of the active flag, for objects a scene may have left unset or destroyed: a
// missing object is never shown and showing it does nothing.

inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

// The object's own flag, whatever its parents.
inline bool IsActiveSelf(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeSelf();
}

// Shown on screen: the object and every parent active.
inline bool IsActiveInHierarchy(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

}  // namespace engine
