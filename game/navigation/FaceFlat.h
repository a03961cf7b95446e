#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace game {

// Turns `self` to look at `target` seen at its own height, so it turns about the vertical axis
// only. A target straight above or below (or on it) leaves the rotation as it is.
inline void FaceFlat(engine::Transform& self, engine::Vector3 target) {
    const engine::Vector3 from = self.position();
    const engine::Vector3 point{target.x, from.y, target.z};
    const engine::Vector3 toPoint = point - from;
    if (toPoint.sqrMagnitude() < 1e-8f) return;
    // What LookAt(point) does, without working out the position a second time.
    self.SetRotation(engine::Quaternion::LookRotation(toPoint));
}

}  // namespace game
