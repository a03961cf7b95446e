#pragma once

#include <optional>

class btCollisionObject;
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

}  // namespace engine
