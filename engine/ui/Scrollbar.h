#pragma once

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/ControlEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A scroll handle: its position and the handle's share of the track, both 0..1.
class Scrollbar final : public Selectable {
public:
    ControlEvent<float> onValueChanged;

    static void Reflect(Reflector<Scrollbar>& r) {
        r.Inherit<Selectable>()
            .Field("value", &Scrollbar::value_)
            .Field("size", &Scrollbar::size_)
            .Field("onValueChanged", &Scrollbar::onValueChanged);
    }

    float value() const { return std::clamp(value_, 0.0f, 1.0f); }
    // Kept within 0..1; tells the event only when the value changes.
    void SetValue(float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        if (v == value_) return;
        value_ = v;
        onValueChanged.Invoke(v);
    }
    float size() const { return std::clamp(size_, 0.0f, 1.0f); }
    void SetSize(float s) { size_ = std::clamp(s, 0.0f, 1.0f); }

private:
    float value_ = 0;    // fraction of the track
    float size_ = 0.2f;  // fraction of the track
};

}  // namespace engine
