#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// The root of an interface layer; disabling it hides the layer without deactivating it.
class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;  // higher layers are drawn over lower ones

    static void Reflect(Reflector<Canvas>& r) { r.Field("sortingOrder", &Canvas::sortingOrder); }
};

}  // namespace engine
