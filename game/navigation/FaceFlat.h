#pragma once

#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace game {

// Turns `self` to look at `target` seen at its own height, so it turns about the vertical axis
// only. A target straight above or below (or on it) leaves the rotation as it is.
inline void FaceFlat(engine::Transform& self, engine::Vector3 target) {
    const engine::Vector3 from = self.position();
    const engine::Vector3 point{target.x, from.y, target.z};
    if ((point - from).sqrMagnitude() < 1e-8f) return;
    self.LookAt(point);
}

}  // namespace game
