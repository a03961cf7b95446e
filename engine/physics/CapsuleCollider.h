#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum Direction { XAxis = 0, YAxis = 1, ZAxis = 2 };

    Vector3 center;         // metres, local
    float radius = 0.5f;    // metres
    float height = 2;       // metres, end to end including both caps
    int direction = YAxis;  // the local axis the capsule runs along

    CapsuleCollider() : Collider(&center, &direction + 1) {}

    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    Vector3 shapeCenter() const override { return center; }
    ShapeParams shapeParams() const override {
        return {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
    }
};

}  // namespace engine
