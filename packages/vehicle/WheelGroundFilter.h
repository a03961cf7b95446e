#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTest.h"

namespace packages::vehicle {

// What a car's wheel rays stand on: solids that answer queries, other than the car itself.
class WheelGroundFilter final : public engine::RayFilter {
public:
    explicit WheelGroundFilter(const btCollisionObject& car) : car_(car) {}
    bool Accept(const btBroadphaseProxy& proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        return object != &car_ && object->hasContactResponse() &&
               (proxy.m_collisionFilterMask & engine::CollisionGroup::kQuery) != 0;
    }

private:
    const btCollisionObject& car_;
};

}  // namespace packages::vehicle
