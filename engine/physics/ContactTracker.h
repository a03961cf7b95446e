#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // A total order on keys (pointers compared through std::less), for the sorted tables below.
    struct KeyLess {
        bool operator()(const Key& l, const Key& r) const {
            const std::less<const Collider*> less;
            if (l.first != r.first) return less(l.first, r.first);
            return less(l.second, r.second);
        }
    };
    // One contact point of this step, as Bullet listed it.
    struct Hit {
        Key key;
        std::uint32_t order;   // position in Bullet's listing
        float distance;        // metres; negative when the shapes overlap
        ContactPoint contact;  // normal towards key.first
    };
    struct Touch {
        Key key;
        std::uint32_t firstOrder;            // Bullet's listing position of the pair's first point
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
    bool Touching(const Key& k) const;
    void SendCollision(Collider& receiver, Collider& other, const std::vector<ContactPoint>& contacts,
                       float normalSign);

    // Every table below is cleared and refilled each step, keeping its storage, so that a steady
    // scene allocates nothing here.
    std::vector<Hit> hits_;
    std::vector<Touch> touches_;  // the first touchCount_ are this step's, sorted by key
    std::size_t touchCount_ = 0;
    std::vector<std::size_t> touchOrder_;  // this step's touches in the order Bullet found them
    std::vector<Key> active_;              // in the order the pairs started
    std::vector<Key> activeSorted_;        // the same pairs, sorted by key
    std::vector<Key> nextActive_;
    std::vector<Event> events_;
    Collision scratch_;
};

}  // namespace engine
