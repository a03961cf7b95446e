/*
 * A box volume whose setter and reflected fields both end in TouchShape, so a new size reaches
 * physics as a moved shape stamp and a changed entry in the shape parameters.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vector3& size() const { return size_; }  // metres, local (full edge lengths)
    void SetSize(Vector3 size) {
        size_ = size;
        TouchShape();
    }

    static void Reflect(Reflector<BoxCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    ShapeParams shapeParams() const override {
        return {center_.x, center_.y, center_.z, size_.x, size_.y, size_.z};
    }

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
