#pragma once

#include "engine/core/Reflection.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch; its value-changed event passes the new value.
class Toggle final : public Selectable {
public:
    ControlEvent<bool> onValueChanged;

    static void Reflect(Reflector<Toggle>& r) {
        r.Inherit<Selectable>()
            .Field("isOn", &Toggle::isOn_)
            .Field("onValueChanged", &Toggle::onValueChanged);
    }

    bool isOn() const { return isOn_; }
    // Tells the event only when the value changes.
    void SetIsOn(bool value) {
        if (isOn_ == value) return;
        isOn_ = value;
        onValueChanged.Invoke(value);
    }
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

    // A player's click flips it, only while it is interactable. Returns whether it did.
    bool Press() {
        if (!IsInteractable()) return false;
        SetIsOn(!isOn_);
        return true;
    }

private:
    bool isOn_ = true;
};

}  // namespace engine
