#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace engine {

class Collider;

// Turns Bullet's contact manifolds into enter and exit events. A pair starts when its shapes
// touch (a contact at zero distance or closer) and lasts while Bullet keeps any contact point for
// it, so a body resting on another does not flicker in and out.
class ContactTracker {
public:
    // Reads this step's manifolds and queues the events of what started and ended.
    void Update(btCollisionDispatcher& dispatcher);
    // Raises the queued events on both sides; a side removed meanwhile gets nothing.
    void Dispatch();
    // Drops every pair of `c` without an event.
    void Forget(const Collider& c);

private:
    using Key = std::pair<const Collider*, const Collider*>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            const auto a = reinterpret_cast<std::uintptr_t>(k.first);
            const auto b = reinterpret_cast<std::uintptr_t>(k.second);
            return std::hash<std::uintptr_t>()(a * 31 + b);
        }
    };
    struct Touch {
        Key key;
        float minDistance;                   // metres; negative when the shapes overlap
        std::vector<ContactPoint> contacts;  // the touching points, normals towards key.first
    };
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        Ref<Collider> first;
        Ref<Collider> second;
        std::vector<ContactPoint> contacts;  // normals towards `first`
    };
    static bool IsTriggerPair(const Key& k);
    void SendCollision(Collider& receiver, Collider& other, const std::vector<ContactPoint>& contacts,
                       float normalSign);

    std::vector<Touch> touches_;  // the first touchCount_ are this step's; kept to reuse their storage
    std::size_t touchCount_ = 0;
    std::unordered_map<Key, std::size_t, KeyHash> touchIndex_;
    std::vector<Key> active_;  // in the order the pairs started
    std::unordered_set<Key, KeyHash> activeSet_;
    std::vector<Key> nextActive_;
    std::vector<Event> events_;
    Collision scratch_;
};

}  // namespace engine
