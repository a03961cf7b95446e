/*
 * Start finds the toggle and listens to it; each change then repaints the labels and swaps the
 * pictures.
 */
#include "game/effects/ColorChangeButton.h"

#include "engine/ui/Text.h"

namespace game {

void ColorChangeButton::Reflect(engine::Reflector<ColorChangeButton>& r) {
    r.Field("isToggle", &ColorChangeButton::isToggle)
        .Field("selectedColor", &ColorChangeButton::selectedColor)
        .Field("normalColor", &ColorChangeButton::normalColor)
        .Field("selectImage", &ColorChangeButton::selectImage)
        .Field("normalImage", &ColorChangeButton::normalImage)
        .Operation("ColorChange", &ColorChangeButton::ColorChange);
}

void ColorChangeButton::Start() {
    isToggle = GetComponent<engine::Toggle>();
    if (engine::Toggle* toggle = isToggle.get()) {
        // The listener holds a Ref, not a bare pointer, since the toggle may still call it after
        // this component is destroyed.
        toggle->onValueChanged.AddListener([self = engine::Ref<ColorChangeButton>(this)](bool) {
            if (self) self->ColorChange();
        });
    }
    // The listener reports changes only, so the starting state has to be applied by hand.
    ColorChange();
}

void ColorChangeButton::ColorChange() {
    const engine::Toggle* toggle = isToggle.get();
    if (!toggle) return;
    const bool on = toggle->isOn();
    // Recolours every label the search returns, so none of them can keep a colour of its own.
    for (engine::Text* label : gameObject().GetComponentsInChildren<engine::Text>())
        label->color = on ? selectedColor : normalColor;
    if (selectImage) selectImage->SetActive(on);
    if (normalImage) normalImage->SetActive(!on);
}

}  // namespace game
