#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"

namespace engine {

// The interface rectangle of an object, beside its Transform.
class RectTransform final : public Component {
public:
    Vector2 anchoredPosition;       // pixels from the anchors to the pivot
    Vector2 sizeDelta{100, 100};    // pixels, added to the span of the anchors
    Vector2 anchorMin{0.5f, 0.5f};  // fraction of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};  // fraction of the parent's rectangle
    Vector2 pivot{0.5f, 0.5f};      // fraction of this rectangle

    static void Reflect(Reflector<RectTransform>& r) {
        r.Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta)
            .Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot);
    }
};

}  // namespace engine
