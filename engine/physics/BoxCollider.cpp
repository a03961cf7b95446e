#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
constexpr float kMinExtent = 1e-3f;      // metres; Bullet cannot work with flat boxes
constexpr float kDefaultMargin = 0.04f;  // metres, Bullet's own
}  // namespace

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Field("isTrigger", &BoxCollider::isTrigger_, &BoxCollider::TouchShape)
        .Field("center", &BoxCollider::center_, &BoxCollider::TouchShape)
        .Field("size", &BoxCollider::size_, &BoxCollider::TouchShape);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 s) const {
    const Vector3 half{std::max(std::abs(size_.x * s.x) / 2, kMinExtent),
                       std::max(std::abs(size_.y * s.y) / 2, kMinExtent),
                       std::max(std::abs(size_.z * s.z) / 2, kMinExtent)};
    auto shape = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin lies inside the box; keep it small against thin boxes so their faces stay put.
    shape->setMargin(std::min(kDefaultMargin, std::min({half.x, half.y, half.z}) * 0.25f));
    return shape;
}

}  // namespace engine
