/*
 * Builds a Bullet sphere from the collider's radius and scale, and passes TouchShape along with
 * each reflected field.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Field("isTrigger", &SphereCollider::isTrigger_, &SphereCollider::TouchShape)
        .Field("center", &SphereCollider::center_, &SphereCollider::TouchShape)
        .Field("radius", &SphereCollider::radius_, &SphereCollider::TouchShape);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 s) const {
    // A sphere stays round, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * scale, 1e-3f));
}

}  // namespace engine
