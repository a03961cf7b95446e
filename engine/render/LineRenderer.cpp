/*
 * Registers the line's fields for reflection and edits its point list by signed index, checking
 * the range before each cast to an unsigned size.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
    r.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("sharedMaterial", &LineRenderer::sharedMaterial);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; cast directly, it would turn into a huge size.
    positions.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside 0.." +
                   std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a read outside the list logs nothing and returns a default Vector3, so
    // callers that must tell the difference check positionCount first.
    if (index < 0 || index >= positionCount()) return {};
    return positions[static_cast<std::size_t>(index)];
}

}  // namespace engine
