#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"

namespace engine {

// A line through a list of points, with a width and colour that run from start to end.
class LineRenderer final : public Behaviour {
public:
    std::vector<Vector3> positions;  // metres, world or local as useWorldSpace says
    float startWidth = 1;            // metres
    float endWidth = 1;              // metres
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;
    Ref<Material> sharedMaterial;

    static void Reflect(Reflector<LineRenderer>& r);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is reported in the error log and ignored.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
};

}  // namespace engine
