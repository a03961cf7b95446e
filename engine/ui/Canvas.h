#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"

namespace engine {

// The root of an interface layer; disabling it hides the layer without deactivating it.
class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;  // higher layers are drawn over lower ones
    // The screen size the layer's pixels are laid out for; a screen of another size scales the
    // layer by its width and height ratios, weighed 0 (width) .. 1 (height) by matchWidthOrHeight.
    Vector2 referenceResolution{1280, 720};  // pixels
    float matchWidthOrHeight = 0.5f;

    static void Reflect(Reflector<Canvas>& r) {
        r.Field("sortingOrder", &Canvas::sortingOrder)
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }
};

}  // namespace engine
