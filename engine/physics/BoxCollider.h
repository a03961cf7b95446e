#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vector3 center;         // metres, local
    Vector3 size{1, 1, 1};  // metres, local (full edge lengths)

    BoxCollider() : Collider(&center, &size + 1) {}

    static void Reflect(Reflector<BoxCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    Vector3 shapeCenter() const override { return center; }
    ShapeParams shapeParams() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z};
    }
};

}  // namespace engine
