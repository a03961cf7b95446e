#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Transform;

// Copies `original` (a template or a scene object) with its whole hierarchy and the reflected
// fields of its components. References into the copied hierarchy point at the copies;
// references outside it stay. The copies wake at once; they start before their first update.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Visits the objects of every loaded scene, depth first, until `visit` returns false.
void ForEachGameObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = false);

// The first active component of type T (or derived from it) in any loaded scene.
template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    ForEachGameObject([&](GameObject& o) {
        found = o.GetComponent<T>();
        if (found) {
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                if (!found->enabled()) found = nullptr;
            }
        }
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
