/*
 * A capsule volume along one local axis, whose setters store the raw value and move the shape
 * stamp, leaving range handling to the building of the shape.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum Direction { XAxis = 0, YAxis = 1, ZAxis = 2 };

    float radius() const { return radius_; }  // metres
    void SetRadius(float radius) {
        radius_ = radius;
        TouchShape();
    }
    float height() const { return height_; }  // metres, end to end including both caps
    void SetHeight(float height) {
        height_ = height;
        TouchShape();
    }
    int direction() const { return direction_; }  // the local axis the capsule runs along
    // Any int is kept as given; MakeShape clamps it, so 5 builds a Z capsule.
    void SetDirection(int direction) {
        direction_ = direction;
        TouchShape();
    }

    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 lossyScale) const override;
    ShapeParams shapeParams() const override {
        // The axis goes in as a float to fit the array; 0, 1 and 2 convert exactly.
        return {center_.x, center_.y, center_.z, radius_, height_, static_cast<float>(direction_)};
    }

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = YAxis;
};

}  // namespace engine
