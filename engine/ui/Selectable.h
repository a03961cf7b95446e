#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// The part a player can press (buttons, toggles, scrollbars).
class Selectable : public Behaviour {
public:
    bool interactable = true;

    static void Reflect(Reflector<Selectable>& r) { r.Field("interactable", &Selectable::interactable); }

    // Whether a press reaches it: active, enabled, interactable, and no canvas group above it
    // (up to one that ignores its parents) turns interaction off.
    bool IsInteractable() const;

protected:
    Selectable() = default;
};

}  // namespace engine
