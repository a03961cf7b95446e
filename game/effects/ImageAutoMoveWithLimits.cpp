/*
 * Steps the target's anchored x each frame by speed, direction and delta time, and turns round at
 * either limit. The direction field carries the heading from one frame to the next.
 */
#include "game/effects/ImageAutoMoveWithLimits.h"

#include "engine/core/Time.h"

namespace game {

void ImageAutoMoveWithLimits::Reflect(engine::Reflector<ImageAutoMoveWithLimits>& r) {
    r.Field("targetImage", &ImageAutoMoveWithLimits::targetImage)
        .Field("moveSpeed", &ImageAutoMoveWithLimits::moveSpeed)
        .Field("minX", &ImageAutoMoveWithLimits::minX)
        .Field("maxX", &ImageAutoMoveWithLimits::maxX)
        .Field("direction", &ImageAutoMoveWithLimits::direction);
}

void ImageAutoMoveWithLimits::Update() {
    engine::RectTransform* rect = targetImage.get();
    if (!rect) return;
    float x =
        rect->anchoredPosition.x + moveSpeed * static_cast<float>(direction) * engine::Time::deltaTime();
    // Overshoot is cut off at the limit: from 198 at 200 units per second, a 0.02 second frame
    // reaches 202, is set to 200 and heads left.
    if (x >= maxX) {
        x = maxX;
        direction = -1;
    } else if (x <= minX) {
        x = minX;
        direction = 1;
    }
    rect->anchoredPosition.x = x;
}

}  // namespace game
