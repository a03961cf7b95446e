#pragma once

#include <LinearMath/btVector3.h>

#include <optional>
#include <vector>

class btBroadphaseInterface;
class btBroadphaseProxy;
class btCollisionObject;
class btDbvtBroadphase;
struct btDbvtNode;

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
// (its moving set, then its resting set) with a cheap test of the segment's bounds on each node
// and Bullet's slab test on leaves only, so that a short ray costs about half of Bullet's walk.
// A long slanted ray visits more nodes than Bullet's walk, as its bounds hold more than it does,
// but each costs less: one 75 metres across the city still costs a quarter less.
// `stack` is reused between calls so that a ray allocates nothing.
std::optional<NearestRayHit> CastRay(const btDbvtBroadphase& tree, const btVector3& from, const btVector3& to,
                                     const RayFilter& filter, std::vector<const btDbvtNode*>& stack);

// Short rays cast close together while the tree stands still, as a car's wheels are in one
// vehicle update. The first gathers the leaves within `reach` (metres) of its segment, in the
// order Bullet's walk meets them; each ray inside that region then tests those alone, and one
// outside it gathers again. The answers are CastRay's. The leaves point into the tree: Clear()
// must come between a change of the tree and the next ray.
class NearbyRays {
public:
    explicit NearbyRays(btScalar reach) : reach_(reach) {}

    std::optional<NearestRayHit> Cast(const btDbvtBroadphase& tree, const btVector3& from,
                                      const btVector3& to, const RayFilter& filter);
    void Clear() { gathered_ = false; }

private:
    btScalar reach_;
    bool gathered_ = false;
    btVector3 regionLo_;
    btVector3 regionHi_;
    std::vector<const btDbvtNode*> leaves_;
    std::vector<const btDbvtNode*> stack_;
};

// Rays into one broadphase, each answered as CastRay answers it: Bullet's tree, the game's, is
// walked here, and any other broadphase answers through its own ray test. Made with a reach, it
// casts as NearbyRays does, and Clear() must come between a change of the tree and the next ray.
class BroadphaseRays {
public:
    explicit BroadphaseRays(btBroadphaseInterface& broadphase);
    BroadphaseRays(btBroadphaseInterface& broadphase, btScalar reach);

    // Inline: every wheel ray comes through here.
    std::optional<NearestRayHit> Cast(const btVector3& from, const btVector3& to, const RayFilter& filter) {
        if (!tree_) return CastRay(broadphase_, from, to, filter);
        if (nearby_) return nearby_->Cast(*tree_, from, to, filter);
        return CastRay(*tree_, from, to, filter, stack_);
    }
    void Clear() {
        if (nearby_) nearby_->Clear();
    }

private:
    btBroadphaseInterface& broadphase_;
    const btDbvtBroadphase* tree_;  // the broadphase, when it is Bullet's tree
    std::optional<NearbyRays> nearby_;
    std::vector<const btDbvtNode*> stack_;  // reused by every ray walked alone
};

}  // namespace engine
