#pragma once

#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;   // world, metres
    Vector3 normal;  // world, unit; from the other collider towards the one receiving the event
};

// What a body or collider receives when a solid contact starts. Every field describes the other
// side of the contact, as seen by the receiver.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other body's object, or the other collider's without a body
    Rigidbody* rigidbody = nullptr;    // the other collider's body; nullptr for a static collider
    Vector3 relativeVelocity;          // metres per second: the other's velocity minus the receiver's
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
