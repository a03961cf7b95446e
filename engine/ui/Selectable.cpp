/*
 * Decides whether a control takes presses by climbing from its own object through the enabled
 * canvas groups.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        // The group's own interactable has already been checked above; only its parents are
        // ignored.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

}  // namespace engine
