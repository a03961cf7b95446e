#pragma once

#include "engine/core/Reflection.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button; content binds its click to operations (see BoundCall).
class Button final : public Selectable {
public:
    ControlEvent<> onClick;

    static void Reflect(Reflector<Button>& r) { r.Inherit<Selectable>().Field("onClick", &Button::onClick); }

    // A player's click: happens only while the button is interactable. Returns whether it did.
    bool Press() {
        if (!IsInteractable()) return false;
        onClick.Invoke();
        return true;
    }
};

}  // namespace engine
