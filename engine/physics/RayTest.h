#pragma once

#include <optional>
#include <vector>

class btBroadphaseInterface;
class btBroadphaseProxy;
class btCollisionObject;
class btDbvtBroadphase;
struct btDbvtNode;
class btVector3;

namespace engine {

// Where the segment from -> to first meets one Bullet object: the fraction along the segment,
// the world normal facing the ray, and for a compound shape the child that was hit (else -1).
struct ObjectRayHit {
    float fraction = 1;
    float normal[3] = {0, 0, 0};
    int child = -1;
};

// Boxes are tested exactly (a slab test in the box's frame), alone or as children of a compound;
// other shapes go through Bullet's GJK ray cast. Bullet's default convex ray cast drifts by
// centimetres on boxes hundreds of metres wide, a city's ground, and sometimes misses them.
// A ray that starts inside a box does not hit it.
std::optional<ObjectRayHit> RayTestObject(const btCollisionObject& object, const btVector3& from,
                                          const btVector3& to);

// Which of the objects whose bounds a ray crosses it may hit.
class RayFilter {
public:
    virtual bool Accept(const btBroadphaseProxy& proxy) const = 0;

protected:
    ~RayFilter() = default;
};

struct NearestRayHit {
    const btCollisionObject* object = nullptr;
    ObjectRayHit hit;
};

// The nearest accepted object along from -> to: the broadphase's ray test finds the candidates, in
// its order, each is tested with RayTestObject, and of equal fractions the first met wins.
std::optional<NearestRayHit> CastRay(btBroadphaseInterface& broadphase, const btVector3& from,
                                     const btVector3& to, const RayFilter& filter);

// The same answer from Bullet's tree broadphase, walked here in the order its ray test walks it
// (its moving set, then its resting set) but with a cheap bounds test ahead of Bullet's own, so
// that a short ray costs a fraction of what Bullet's walk does. `stack` is reused between calls
// so that a ray allocates nothing.
std::optional<NearestRayHit> CastRay(const btDbvtBroadphase& tree, const btVector3& from, const btVector3& to,
                                     const RayFilter& filter, std::vector<const btDbvtNode*>& stack);

}  // namespace engine
