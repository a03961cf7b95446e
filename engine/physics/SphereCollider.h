#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }  // metres, scaled by the largest axis of the object's scale
    void SetRadius(float radius) {
        radius_ = radius;
        TouchShape();
    }

    static void Reflect(Reflector<SphereCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    ShapeParams shapeParams() const override { return {center_.x, center_.y, center_.z, radius_, 0, 0}; }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
