/*
 * Turns radius, end-to-end height and axis into a Bullet capsule under the object's world scale,
 * and reflects these fields with the hook that moves the shape stamp.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Field("isTrigger", &CapsuleCollider::isTrigger_, &CapsuleCollider::TouchShape)
        .Field("center", &CapsuleCollider::center_, &CapsuleCollider::TouchShape)
        .Field("radius", &CapsuleCollider::radius_, &CapsuleCollider::TouchShape)
        .Field("height", &CapsuleCollider::height_, &CapsuleCollider::TouchShape)
        .Field("direction", &CapsuleCollider::direction_, &CapsuleCollider::TouchShape);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 s) const {
    const float a[3] = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    const int axis = std::clamp(direction_, 0, 2);
    // The thickness follows the larger scale across the axis: along Y, a scale of (2, 3, 1) gives
    // max(1, 2) = 2.
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    // With radius 0.5, height 2 and unit scale, r is 0.5 and the straight part is 2 - 1 = 1.
    const float r = std::max(std::abs(radius_) * across, 1e-3f);
    // Bullet measures the straight part only; a height shorter than both caps is a sphere.
    const float straight = std::max(std::abs(height_) * a[axis] - 2 * r, 0.0f);
    switch (axis) {
        case XAxis:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case ZAxis:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace engine
