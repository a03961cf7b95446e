#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Vector3 center;       // metres, local
    float radius = 0.5f;  // metres, scaled by the largest axis of the object's scale

    SphereCollider() : Collider(&center, &radius + 1) {}

    static void Reflect(Reflector<SphereCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    Vector3 shapeCenter() const override { return center; }
    ShapeParams shapeParams() const override { return {center.x, center.y, center.z, radius, 0, 0}; }
};

}  // namespace engine
