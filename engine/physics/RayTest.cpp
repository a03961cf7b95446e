#include "engine/physics/RayTest.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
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

// The ray as Bullet's broadphase walks it: the unit direction's inverse (a huge number for a zero
// component), the inverse's signs, and the length along the direction.
struct BroadphaseRay {
    btVector3 directionInverse;
    unsigned int signs[3];
    btScalar length;
};

BroadphaseRay MakeBroadphaseRay(const btVector3& from, const btVector3& to) {
    const btVector3 direction = (to - from).normalized();
    BroadphaseRay ray;
    for (int i = 0; i < 3; ++i) {
        ray.directionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
        ray.signs[i] = ray.directionInverse[i] < 0;
    }
    ray.length = direction.dot(to - from);
    return ray;
}

// Keeps the nearest hit of the candidates offered, in the order offered: a later one wins only
// when strictly nearer. Only candidates the filter accepts may be offered.
class NearestHit {
public:
    NearestHit(const btVector3& from, const btVector3& to, const RayFilter& filter)
        : from_(from), to_(to), filter_(filter) {}

    bool Accepts(const btBroadphaseProxy& proxy) const { return filter_.Accept(proxy); }

    void Offer(const btBroadphaseProxy& proxy) {
        const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        const auto hit = RayTestObject(object, from_, to_);
        if (hit && (!nearest_ || hit->fraction < nearest_->hit.fraction))
            nearest_ = NearestRayHit{&object, *hit};
    }

    const std::optional<NearestRayHit>& nearest() const { return nearest_; }

private:
    const btVector3& from_;
    const btVector3& to_;
    const RayFilter& filter_;
    std::optional<NearestRayHit> nearest_;
};

class Candidates final : public btBroadphaseRayCallback {
public:
    Candidates(const BroadphaseRay& ray, NearestHit& nearest) : nearest_(nearest) {
        m_rayDirectionInverse = ray.directionInverse;
        std::copy(ray.signs, ray.signs + 3, m_signs);
        m_lambda_max = ray.length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (nearest_.Accepts(*proxy)) nearest_.Offer(*proxy);
        return true;
    }

private:
    NearestHit& nearest_;
};

// The segment's bounds, widened by far more than the rounding of Bullet's slab test
// (btRayAabb2), so that a node these bounds miss is one that Bullet's test rejects too; or a
// region that holds such bounds.
struct PaddedBounds {
    btVector3 lo;
    btVector3 hi;
};

PaddedBounds SegmentBounds(const btVector3& from, const btVector3& to, btScalar length) {
    btScalar reach = length;
    for (int i = 0; i < 3; ++i) reach = std::max(reach, std::max(std::fabs(from[i]), std::fabs(to[i])));
    // 1e-5 is about 80 float epsilons; the constant covers a zero direction component, which
    // Bullet's test turns into a factor of BT_LARGE_FLOAT.
    const btScalar pad = reach * 1e-5f + 1e-6f;
    const btVector3 margin(pad, pad, pad);
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    return {lo - margin, hi + margin};
}

// False only when the node's box lies clear of the bounds; NaN bounds miss nothing, as NaN
// passes Bullet's test.
bool MayCross(const btDbvtVolume& volume, const PaddedBounds& bounds) {
    const btVector3& lo = volume.Mins();
    const btVector3& hi = volume.Maxs();
    return !(lo.x() > bounds.hi.x() || hi.x() < bounds.lo.x() || lo.y() > bounds.hi.y() ||
             hi.y() < bounds.lo.y() || lo.z() > bounds.hi.z() || hi.z() < bounds.lo.z());
}

// Each leaf whose box and whose ancestors' boxes meet `bounds`, in the order in which
// btDbvt::rayTestInternal meets leaves: depth first, second child first.
template <class Visit>
void Walk(const btDbvtNode* root, const PaddedBounds& bounds, std::vector<const btDbvtNode*>& stack,
          Visit&& visit) {
    if (!root) return;
    if (stack.size() < 64) stack.resize(64);
    // Locals, not the vector's fields, which the compiler would reload after every call.
    const btDbvtNode** nodes = stack.data();
    std::size_t room = stack.size();
    std::size_t depth = 0;
    nodes[depth++] = root;
    do {
        const btDbvtNode* node = nodes[--depth];
        if (!MayCross(node->volume, bounds)) continue;
        if (node->isleaf()) {
            visit(*node);
            continue;
        }
        if (depth + 2 > room) {
            stack.resize(room * 2);
            nodes = stack.data();
            room = stack.size();
        }
        nodes[depth++] = node->childs[0];
        nodes[depth++] = node->childs[1];
    } while (depth);
}

// Bullet's walk keeps a node when btRayAabb2 passes on its box. A leaf that passes it has
// ancestors that pass it too, as each box holds its children's and the test's rounding is
// monotonic; and those ancestors meet the padded bounds. So the leaves of Walk that pass it are
// the leaves Bullet's walk gives, in its order.
bool BulletKeeps(const btDbvtNode& leaf, const btVector3& from, const BroadphaseRay& ray) {
    const btVector3 box[2] = {leaf.volume.Mins(), leaf.volume.Maxs()};
    btScalar entry = 1;
    return btRayAabb2(from, ray.directionInverse, ray.signs, box, entry, 0, ray.length);
}

const btBroadphaseProxy& ProxyOf(const btDbvtNode& leaf) {
    return *static_cast<const btBroadphaseProxy*>(leaf.data);
}

// One ray through the tree: Bullet's form of it, its padded bounds, and the nearest hit of the
// leaves visited so far.
class TreeRay {
public:
    TreeRay(const btVector3& from, const btVector3& to, const RayFilter& filter)
        : from_(from),
          ray_(MakeBroadphaseRay(from, to)),
          bounds_(SegmentBounds(from, to, ray_.length)),
          nearest_(from, to, filter) {}

    const PaddedBounds& bounds() const { return bounds_; }

    // A leaf whose box and whose ancestors' boxes meet the bounds.
    void Visit(const btDbvtNode& leaf) {
        // The filter first: it is cheaper than the slab test and turns away the car's own body.
        if (nearest_.Accepts(ProxyOf(leaf)) && BulletKeeps(leaf, from_, ray_)) nearest_.Offer(ProxyOf(leaf));
    }

    const std::optional<NearestRayHit>& nearest() const { return nearest_.nearest(); }

private:
    const btVector3& from_;
    BroadphaseRay ray_;
    PaddedBounds bounds_;
    NearestHit nearest_;
};

bool Holds(const PaddedBounds& region, const PaddedBounds& bounds) {
    return region.lo.x() <= bounds.lo.x() && region.lo.y() <= bounds.lo.y() &&
           region.lo.z() <= bounds.lo.z() && bounds.hi.x() <= region.hi.x() &&
           bounds.hi.y() <= region.hi.y() && bounds.hi.z() <= region.hi.z();
}

}  // namespace

std::optional<NearestRayHit> CastRay(btBroadphaseInterface& broadphase, const btVector3& from,
                                     const btVector3& to, const RayFilter& filter) {
    NearestHit nearest(from, to, filter);
    Candidates candidates(MakeBroadphaseRay(from, to), nearest);
    broadphase.rayTest(from, to, candidates);
    return nearest.nearest();
}

std::optional<NearestRayHit> CastRay(const btDbvtBroadphase& tree, const btVector3& from, const btVector3& to,
                                     const RayFilter& filter, std::vector<const btDbvtNode*>& stack) {
    TreeRay ray(from, to, filter);
    for (const btDbvt& set : tree.m_sets)
        Walk(set.m_root, ray.bounds(), stack, [&ray](const btDbvtNode& leaf) { ray.Visit(leaf); });
    return ray.nearest();
}

std::optional<NearestRayHit> NearbyRays::Cast(const btDbvtBroadphase& tree, const btVector3& from,
                                              const btVector3& to, const RayFilter& filter) {
    TreeRay ray(from, to, filter);
    if (!gathered_ || !Holds({regionLo_, regionHi_}, ray.bounds())) {
        const btVector3 around(reach_, reach_, reach_);
        regionLo_ = ray.bounds().lo - around;
        regionHi_ = ray.bounds().hi + around;
        leaves_.clear();
        const auto gather = [this](const btDbvtNode& leaf) { leaves_.push_back(&leaf); };
        for (const btDbvt& set : tree.m_sets) Walk(set.m_root, {regionLo_, regionHi_}, stack_, gather);
        gathered_ = true;
    }
    for (const btDbvtNode* leaf : leaves_)
        if (MayCross(leaf->volume, ray.bounds())) ray.Visit(*leaf);
    return ray.nearest();
}

BroadphaseRays::BroadphaseRays(btBroadphaseInterface& broadphase)
    : broadphase_(broadphase), tree_(dynamic_cast<const btDbvtBroadphase*>(&broadphase)) {}

BroadphaseRays::BroadphaseRays(btBroadphaseInterface& broadphase, btScalar reach)
    : BroadphaseRays(broadphase) {
    nearby_.emplace(reach);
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
