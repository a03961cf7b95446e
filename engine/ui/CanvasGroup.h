#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// Fades and locks a whole interface subtree at once.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;  // 0 transparent .. 1 opaque, multiplies the subtree's own alphas
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(Reflector<CanvasGroup>& r) {
        r.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

}  // namespace engine
