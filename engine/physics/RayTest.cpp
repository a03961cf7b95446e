#include "engine/physics/RayTest.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

struct ShapeHit {
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

// Slab test in the box's own frame.
std::optional<ShapeHit> HitBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                               const btVector3& to) {
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from;
    const btVector3 d = inverse * to - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return std::nullopt;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (axis < 0) return std::nullopt;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    return ShapeHit{enter, pose.getBasis() * local};
}

std::optional<ShapeHit> HitConvex(const btCollisionObject& object, const btCollisionShape& shape,
                                  const btTransform& pose, const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform start;
    btTransform end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                    const_cast<btCollisionShape*>(&shape), pose, callback);
    if (!callback.hasHit()) return std::nullopt;
    return ShapeHit{callback.m_closestHitFraction, callback.m_hitNormalWorld};
}

std::optional<ShapeHit> HitShape(const btCollisionObject& object, const btCollisionShape& shape,
                                 const btTransform& pose, const btVector3& from, const btVector3& to) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return HitBox(static_cast<const btBoxShape&>(shape), pose, from, to);
    return HitConvex(object, shape, pose, from, to);
}

class Candidates final : public btBroadphaseRayCallback {
public:
    Candidates(const btVector3& from, const btVector3& to, const RayFilter& filter,
               std::vector<const btCollisionObject*>& out)
        : filter_(filter), out_(out) {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (filter_.Accept(*proxy))
            out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    const RayFilter& filter_;
    std::vector<const btCollisionObject*>& out_;
};

}  // namespace

std::optional<NearestRayHit> CastRay(btBroadphaseInterface& broadphase, const btVector3& from,
                                     const btVector3& to, const RayFilter& filter,
                                     std::vector<const btCollisionObject*>& scratch) {
    scratch.clear();
    Candidates candidates(from, to, filter, scratch);
    broadphase.rayTest(from, to, candidates);
    std::optional<NearestRayHit> nearest;
    for (const btCollisionObject* object : scratch) {
        auto hit = RayTestObject(*object, from, to);
        if (hit && (!nearest || hit->fraction < nearest->hit.fraction)) nearest = NearestRayHit{object, *hit};
    }
    return nearest;
}

std::optional<ObjectRayHit> RayTestObject(const btCollisionObject& object, const btVector3& from,
                                          const btVector3& to) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    std::optional<ShapeHit> best;
    int bestChild = -1;
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            auto hit =
                HitShape(object, *compound.getChildShape(i), pose * compound.getChildTransform(i), from, to);
            if (hit && (!best || hit->fraction < best->fraction)) {
                best = hit;
                bestChild = i;
            }
        }
    } else {
        best = HitShape(object, shape, pose, from, to);
    }
    if (!best) return std::nullopt;
    const btVector3 n = best->normal.fuzzyZero() ? btVector3(0, 0, 0) : best->normal.normalized();
    return ObjectRayHit{static_cast<float>(best->fraction), {n.x(), n.y(), n.z()}, bestChild};
}

}  // namespace engine
